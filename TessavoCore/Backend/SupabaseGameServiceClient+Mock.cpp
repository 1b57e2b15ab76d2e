/*
 * Applies game actions to the mock backend's state and passes the mock controls through to the
 * state manager. dispatchMockAction takes one of two roads: an attached engine applies the
 * command, or the action's case picks a rule of the state manager. Both roads end by building one
 * shard event, awaiting publishShardEvent and returning the combat outcome if there is one.
 */
#include "Backend/SupabaseGameServiceClient.h"

#include "Backend/ActionPayloadMapping.h"
#include "Engine/GameWorldEngine.h"
#include "Foundation/Numbers.h"
#include "Foundation/Variant.h"

#include <algorithm>

namespace tessavo {

namespace {

using A = GameAction;
using Texts = std::map<std::string, std::string>;

// What one mock execution announces.
struct MockOutcome {
    // The shard the event is published for: the caller's override if given, otherwise one derived
    // from the action.
    HexShardID shard;
    std::optional<HexCoordinate> affected;
    std::string message;
    std::string eventType;
    Texts payload;
    // Filled by the attack case alone, and handed back to the caller rather than put in the event.
    std::optional<CombatResolution> resolution;
};

// The payload holds only text, so a coordinate becomes two decimal entries: q 3 and r -1 under the
// keys "q" and "r" are stored as "3" and "-1".
void putPair(Texts& m, const char* qKey, const char* rKey, const HexCoordinate& c) {
    m[qKey] = std::to_string(c.q);
    m[rKey] = std::to_string(c.r);
}

// std::to_string would turn a bool into "1" or "0", while the payload carries the words.
std::string text(bool value) { return value ? "true" : "false"; }

} // namespace

void SupabaseGameServiceClient::setMockRejectionHandler(
    std::optional<ClientStateManager::MockRejectionEvaluator> handler) {
    stateManager_->setMockRejectionEvaluator(std::move(handler));
}

void SupabaseGameServiceClient::seedMockTiles(const std::vector<SupabaseHexTileRow>& rows, const HexShardID& shard) {
    stateManager_->setMockTiles(rows, shard);
}

void SupabaseGameServiceClient::setMockTile(const SupabaseHexTileRow& row) { stateManager_->setMockTile(row); }

std::vector<RegionShardEvent> SupabaseGameServiceClient::publishedMockEvents() const {
    return stateManager_->recordedEvents();
}

void SupabaseGameServiceClient::clearMockEvents() { stateManager_->clearMockEvents(); }

QCoro::Task<std::optional<CombatResolution>>
SupabaseGameServiceClient::dispatchMockAction(GameAction action, std::optional<std::int64_t> sequence,
                                              std::optional<UUID> envelopeID, std::optional<HexShardID> shardOverride,
                                              std::optional<double> combatRoll) {
    // The caller's numbering is kept apart until the payload exists, then written over it. An
    // absent value leaves its key out instead of storing an empty text.
    Texts base;
    if (sequence) base["seqId"] = std::to_string(*sequence);
    if (envelopeID) base["envelopeId"] = envelopeID->uuidString();

    // Read once, so the rules and the event that announces them are given the same time.
    const Date at = now();

    if (mockEngine_) {
        // Held for the whole command even if the host swaps the engine meanwhile.
        const std::shared_ptr<GameWorldEngine> engine = mockEngine_;
        // dispatch() applies the command and marks its actor as active.
        std::optional<CombatResolution> resolution = engine->dispatch(action);
        // Offered to action.shardID() when there is no override. It stays at (0, 0) if the engine
        // subscribes to no shard; the check for an empty set is needed because min_element would
        // then return end(), which must not be dereferenced.
        HexShardID fallback{0, 0};
        const auto& shards = engine->subscribedShards();
        if (!shards.empty())
            fallback = *std::min_element(shards.begin(), shards.end(), [](const HexShardID& a, const HexShardID& b) {
                // Pairs compare shardQ first and shardR on a tie, so of (1, 0), (0, 5) and (0, 2)
                // the last one is chosen, whatever order the container yields them in.
                return std::pair(a.shardQ, a.shardR) < std::pair(b.shardQ, b.shardR);
            });
        const std::string type = action.actionTypeName();
        // The payload is built from the resolution as well as the action, so this has to follow
        // the dispatch.
        Texts payload = eventPayload(action, resolution);
        for (auto& [key, value] : base) payload.insert_or_assign(key, value);
        // The summary is copied into the event, which leaves the resolution whole for the return
        // below.
        RegionShardEvent event{UUID::generate(*random_),
                               at,
                               shardOverride ? *shardOverride : action.shardID(fallback),
                               action.targetCoordinate(),
                               resolution ? resolution->summary : action.actorPlayerID() + " executed " + type,
                               type,
                               std::move(payload)};
        // The engine has already applied the command, so an error thrown while publishing reaches
        // the caller without undoing it.
        co_await publishShardEvent(std::move(event));
        co_return resolution;
    }

    ClientStateManager& state = *stateManager_;
    const auto shardOf = [&](const HexCoordinate& c) { return shardOverride ? *shardOverride : c.shardID(); };

    // A case with its own lambda takes that one, because a non-template overload beats the generic
    // lambda at the end on an equal match. Adding a rule for another action therefore means adding
    // a lambda with its exact type.
    MockOutcome outcome = std::visit(
        Overloaded{
            [&](const A::ReinforceTile& a) {
                const auto [oldHX, newHX] = state.executeMockReinforce(a.playerID, a.tile, a.hxSpent, at);
                Texts p{{"playerID", a.playerID},
                        {"hx", std::to_string(newHX)},
                        {"newHX", std::to_string(newHX)},
                        {"deltaHX", std::to_string(std::max<std::int64_t>(0, newHX - oldHX))},
                        {"oldHX", std::to_string(oldHX)}};
                putPair(p, "q", "r", a.tile);
                return MockOutcome{shardOf(a.tile), a.tile,
                                   a.playerID + " reinforced tile to " + std::to_string(newHX) + " HX",
                                   std::string(a.caseName), std::move(p), std::nullopt};
            },
            [&](const A::ClaimWildTile& a) {
                // The event reports the amount the rule returned as placed, not a figure taken
                // from the action.
                const std::int64_t placed = state.executeMockClaimWild(a.playerID, a.source, a.target, at);
                Texts p{{"playerID", a.playerID}, {"transferredHX", std::to_string(placed)}};
                putPair(p, "targetQ", "targetR", a.target);
                // Without a source tile both source keys are missing, so readers of the payload
                // must not expect them.
                if (a.source) putPair(p, "sourceQ", "sourceR", *a.source);
                return MockOutcome{shardOf(a.target), a.target,
                                   a.playerID + " captured frontier tile at " + a.target.description(),
                                   std::string(a.caseName), std::move(p), std::nullopt};
            },
            [&](const A::TransferFriendlyHX& a) {
                const auto moved = state.executeMockTransferFriendlyHX(a.playerID, a.source, a.target, at);
                Texts p{{"playerID", a.playerID},
                        {"movedHX", std::to_string(moved.movedHX)},
                        {"newSourceHX", std::to_string(moved.newSourceHX)},
                        {"newTargetHX", std::to_string(moved.newTargetHX)},
                        {"hx", std::to_string(moved.newTargetHX)}};
                putPair(p, "sourceQ", "sourceR", a.source);
                putPair(p, "targetQ", "targetR", a.target);
                // When source and target lie in different shards, the event goes out for the
                // target's shard (or the override) and not for the source's.
                return MockOutcome{shardOf(a.target), a.target,
                                   a.playerID + " marched +" + std::to_string(moved.movedHX) + " HX to " +
                                       a.target.description(),
                                   std::string(a.caseName), std::move(p), std::nullopt};
            },
            [&](const A::LaunchTacticalAttack& a) {
                // The caller's optional roll and the client's random source both go to the rule;
                // the roll it reports back is what the payload and the resolution carry.
                const auto result =
                    state.executeMockAttack(a.playerID, a.source, a.target, a.committedHX, combatRoll, *random_, at);
                // The same word is stored under "won" and "attackerWon" and shown in the message,
                // so the three cannot disagree.
                const std::string won = text(result.attackerWon);
                Texts p{{"playerID", a.playerID},
                        {"attacker", a.playerID},
                        {"attackerID", a.playerID},
                        {"committedHX", std::to_string(a.committedHX)},
                        {"attackScore", std::to_string(result.attackScore)},
                        {"defenseScore", std::to_string(result.defenseScore)},
                        {"winProbability", formatReal(result.winProbability)},
                        {"won", won},
                        {"attackerWon", won}};
                putPair(p, "sourceQ", "sourceR", a.source);
                putPair(p, "targetQ", "targetR", a.target);
                // The roll and the defender are optional in the result, and each key appears only
                // when its value does.
                if (result.combatRoll) p["combatRoll"] = formatReal(*result.combatRoll);
                if (result.defenderID) p["defenderID"] = *result.defenderID;
                // Built from the same result as the payload, so both tell one story. The resource
                // bundle is zero for a victory as well as for a defeat.
                CombatResolution resolution = CombatResolution::make(
                    a.playerID, result.defenderID, a.source, a.target, a.committedHX, result.attackScore,
                    result.defenseScore, result.attackerWon, result.winProbability, result.combatRoll,
                    ResourceBundle::zero(), result.attackerWon ? "Victory! Tile captured." : "Repelled by defender.");
                return MockOutcome{shardOf(a.target), a.target,
                                   "\u2694\uFE0F " + a.playerID + " attacked " + a.target.description() +
                                       " (Won: " + won + ")",
                                   std::string(a.caseName), std::move(p), std::move(resolution)};
            },
            [&](const A::ReinforceAlly& a) {
                // The returned amount, not the requested a.hxSent, goes into both the payload and
                // the message.
                const std::int64_t applied = state.executeMockReinforceAlly(a.playerID, a.target, a.hxSent, a.source, at);
                Texts p{{"playerID", a.playerID}, {"hxSent", std::to_string(applied)}};
                putPair(p, "targetQ", "targetR", a.target);
                if (a.source) putPair(p, "sourceQ", "sourceR", *a.source);
                return MockOutcome{shardOf(a.target), a.target,
                                   "\U0001F6E1\uFE0F " + a.playerID + " reinforced ally at " + a.target.description() +
                                       " (+" + std::to_string(applied) + " HX)",
                                   std::string(a.caseName), std::move(p), std::nullopt};
            },
            [&](const auto&) {
                // No rule of the state manager is called here, so an action of such a case is
                // announced without changing a mock tile. Unlike the engine road, the shard to
                // fall back on is the fixed (0, 0).
                const std::string type = action.actionTypeName();
                return MockOutcome{shardOverride ? *shardOverride : action.shardID(HexShardID{0, 0}),
                                   action.targetCoordinate(),
                                   "Executed " + type,
                                   type,
                                   eventPayload(action, std::nullopt),
                                   std::nullopt};
            },
        },
        action.value);

    // The caller's numbering wins over a case key of the same name.
    for (auto& [key, value] : base) outcome.payload.insert_or_assign(key, value);
    // The texts and the payload are moved out of the outcome here, after which only its resolution
    // is still read.
    RegionShardEvent event{UUID::generate(*random_), at,
                           outcome.shard, outcome.affected,
                           std::move(outcome.message), std::move(outcome.eventType),
                           std::move(outcome.payload)};
    co_await publishShardEvent(std::move(event));
    co_return outcome.resolution;
}

} // namespace tessavo
