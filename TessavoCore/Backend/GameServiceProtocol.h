#pragma once

#include "Dispatch/ActionDispatchAck.h"
#include "Dispatch/GameCommandEnvelope.h"
#include "Engine/GameAction.h"
#include "Models/CombatResolution.h"
#include "Models/HexShardID.h"
#include "Models/RegionShardEvent.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace tessavo {

// What a multiplayer service must offer. The asynchronous operations take their arguments by value so that
// they stay alive across suspension; failures are thrown from the awaited task.
class GameServiceProtocol {
public:
    // Must be safe to call from any thread: implementations deliver from their network tasks.
    using ShardEventHandler = std::function<void(const RegionShardEvent&)>;

    virtual ~GameServiceProtocol() = default;

    // From now on every event of the shard's feed reaches the handler.
    virtual void subscribe(const HexShardID& to, ShardEventHandler handler) = 0;
    // No further events of the shard reach its handlers.
    virtual void unsubscribe(const HexShardID& from) = 0;
    // Submits one action; the combat outcome the backend reports for it, if any.
    virtual QCoro::Task<std::optional<CombatResolution>> dispatchAction(GameAction action) = 0;
    // Submits one envelope; fails when no answer can be obtained.
    virtual QCoro::Task<ActionDispatchAck> dispatchEnvelope(GameCommandEnvelope envelope) = 0;
    // Adds the event to its shard's feed.
    virtual QCoro::Task<void> publishShardEvent(RegionShardEvent event) = 0;

protected:
    GameServiceProtocol() = default;
    GameServiceProtocol(const GameServiceProtocol&) = default;
    GameServiceProtocol& operator=(const GameServiceProtocol&) = default;
};

} // namespace tessavo
