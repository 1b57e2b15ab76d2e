/*
 * Implements the service interface with a small in-memory class and drives it through a base
 * reference, to show that its coroutine operations can be awaited and that their results and
 * failures arrive. Subscribing stores a handler under the shard's text, publishing looks it up and
 * calls it, and unsubscribing removes it.
 */
#include "Backend/GameServiceProtocol.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

// A service that answers at once: enough to show the contract composes with coroutines,
// results and failures included.
class ImmediateService : public GameServiceProtocol {
public:
    // Assignment replaces an earlier handler, so a shard has at most one.
    void subscribe(const HexShardID& to, ShardEventHandler handler) override { handlers[to.description()] = handler; }
    void unsubscribe(const HexShardID& from) override { handlers.erase(from.description()); }

    QCoro::Task<std::optional<CombatResolution>> dispatchAction(GameAction action) override {
        // The co_return below makes this a coroutine, so the exception is kept in the task and
        // surfaces when the task is awaited, not at the call.
        if (action.is<GameAction::ProcessTurn>()) throw std::runtime_error("offline");
        co_return std::nullopt;
    }
    QCoro::Task<ActionDispatchAck> dispatchEnvelope(GameCommandEnvelope envelope) override {
        co_return ActionDispatchAck{envelope.sequence, true, envelope.action.actionTypeName(), std::nullopt,
                                    std::nullopt, false, {}};
    }
    QCoro::Task<void> publishShardEvent(RegionShardEvent event) override {
        // An event for a shard without a handler is dropped and the task still completes.
        if (const auto it = handlers.find(event.shardID.description()); it != handlers.end()) it->second(event);
        co_return;
    }

    std::map<std::string, ShardEventHandler> handlers;
};

// QCoro's waitFor does not pass a failure on (it would wait for ever): catch it inside a coroutine.
template <typename T>
QCoro::Task<bool> fails(QCoro::Task<T> task) {
    try {
        co_await task;
    } catch (const std::runtime_error&) {
        // Just runtime_error becomes true; another exception type would leave this coroutine as a
        // failure of its own.
        co_return true;
    }
    co_return false;
}

TEST(GameServiceProtocolTest, OperationsAreAwaitable) {
    ImmediateService service;
    GameServiceProtocol& contract = service;

    std::vector<std::string> delivered;
    contract.subscribe({0, 0}, [&](const RegionShardEvent& e) { delivered.push_back(e.message); });
    // A value-initialised event belongs to shard 0,0, which is why the handler above receives it.
    RegionShardEvent event{};
    event.message = "hello";
    QCoro::waitFor(contract.publishShardEvent(event));
    // The second publish must add nothing, so the list still holds a single "hello".
    contract.unsubscribe({0, 0});
    QCoro::waitFor(contract.publishShardEvent(event));
    EXPECT_EQ(delivered, std::vector<std::string>{"hello"});

    GameCommandEnvelope envelope{};
    envelope.sequence = 4;
    envelope.action = GameAction::EndStride{"p1"};
    const auto ack = QCoro::waitFor(contract.dispatchEnvelope(envelope));
    EXPECT_EQ(ack.sequence, 4);
    EXPECT_EQ(ack.actionType, "endStride");

    EXPECT_EQ(QCoro::waitFor(contract.dispatchAction(GameAction::EndStride{"p1"})), std::nullopt);
    EXPECT_TRUE(QCoro::waitFor(fails(contract.dispatchAction(GameAction::ProcessTurn{}))));
    EXPECT_FALSE(QCoro::waitFor(fails(contract.dispatchAction(GameAction::EndStride{"p1"}))));
}

} // namespace
} // namespace tessavo
