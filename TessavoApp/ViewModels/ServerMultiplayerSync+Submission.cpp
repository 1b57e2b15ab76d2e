// Commands on their way to the server: each one, already applied here, goes out as a numbered envelope on the
// canonical grid; its answer writes the player's row and the changed tiles through and acknowledges it, or
// rolls the world back to before it.

#include "ViewModels/ServerMultiplayerSync.h"

#include "Backend/SupabaseGameServiceClient.h"
#include "Dispatch/GameActionDispatcher.h"
#include "Engine/GameWorldEngine.h"
#include "Foundation/Clock.h"
#include "Platform/MainThread.h"
#include "Services/StrideLocationManager.h"
#include "ViewModels/SyncStatusPart.h"

#include <algorithm>
#include <exception>

namespace tessavo {

namespace {

// The hexes around a hive pulse's centre that it reaches.
std::int64_t hivePulseRadius(HivePulseVariant variant) {
    switch (variant) {
    case HivePulseVariant::raiseHive:
    case HivePulseVariant::bomb: return 1;
    case HivePulseVariant::mine: return 0;
    case HivePulseVariant::mixed: return 2;
    }
    return 0;
}

// The Stride commands are written through whatever the server says.
bool isStrideCommand(const GameAction& action) {
    return action.is<GameAction::StartStride>() || action.is<GameAction::StepStride>() ||
           action.is<GameAction::RecordWalkProgress>() || action.is<GameAction::ToggleStrideAutoClaim>() ||
           action.is<GameAction::EndStride>();
}

} // namespace

std::set<HexCoordinate> optimisticAffectedCoordinates(const GameAction& localAction,
                                                      const std::optional<HexCoordinate>& target,
                                                      const std::optional<HexCoordinate>& source,
                                                      const std::vector<HexTile>& ownedAfter) {
    std::set<HexCoordinate> affected;
    if (target) affected.insert(*target);
    if (source) affected.insert(*source);
    if (localAction.is<GameAction::RelocateHomeBase>()) {
        for (const HexTile& tile : ownedAfter) affected.insert(tile.coordinate);
    } else if (const auto* pulse = localAction.as<GameAction::TriggerHivePulse>()) {
        for (const HexCoordinate& hex : pulse->center.hexesWithin(hivePulseRadius(pulse->variant))) affected.insert(hex);
    } else if (const auto* ranged = localAction.as<GameAction::LaunchRangedAttack>()) {
        if (ranged->kind == RangedAttackKind::directionalBeamExplode)
            for (const HexCoordinate& hex : ranged->target.neighbors()) affected.insert(hex);
    }
    return affected;
}

std::optional<HexCoordinate> ServerMultiplayerSync::underfootHex() const {
    const auto& fix = location_.lastLocation();
    if (!fix) return std::nullopt;
    return HexCoordinate::from(fix->coordinate, host_.anchorCoordinate());
}

PlayerRowInputs ServerMultiplayerSync::playerRowInputs() {
    PlayerRowInputs inputs;
    inputs.remotePlayerID = persistentRemotePlayerID();
    inputs.remoteDisplayName = remoteDisplayName();
    inputs.gameCenterID = authenticatedGameCenterID();
    inputs.localPlayer = host_.localPlayer();
    inputs.resources = engine_.resources(GameWorldEngine::localPlayerID);
    inputs.isPlacingHomeBase = host_.isPlacingHomeBase();
    inputs.anchor = host_.anchorCoordinate();
    return inputs;
}

void ServerMultiplayerSync::updateInFlightSyncCount() {
    const auto& book = status_.bookkeeping();
    const auto held = dispatcher_.unacknowledgedBuffer().size();
    status_.setInFlightSyncCount(
        static_cast<std::int64_t>(std::max(book.inFlightOptimisticCoordinates.size(), held)));
}

void ServerMultiplayerSync::submitOptimisticEnvelope(const GameCommandEnvelope& localEnvelope,
                                                     std::optional<double> combatRoll) {
    const GameAction& action = localEnvelope.action;
    GameCommandEnvelope canonical = localEnvelope;
    canonical.playerID = persistentRemotePlayerID();
    // Read after the command: a home-base move names the new home's shard.
    canonical.shardID = host_.activeCanonicalShardID();
    canonical.action = canonicalizeAction(action);
    canonical.combatRoll = combatRoll;
    submitCanonicalEnvelope(canonical, action, actionTargetCoordinate(action, underfootHex()),
                            actionSourceCoordinate(action));
}

void ServerMultiplayerSync::syncActionToRemote(const GameAction& action) {
    if (action.is<GameAction::ProcessTurn>() || action.is<GameAction::ProcessHourlyTurn>()) {
        syncTurnAdvanceToServer();
        return;
    }
    const GameCommandEnvelope envelope = dispatcher_.enqueuePostAppliedEnvelope(
        canonicalizeAction(action), persistentRemotePlayerID(), host_.activeCanonicalShardID(), std::nullopt);
    submitCanonicalEnvelope(envelope, action, actionTargetCoordinate(action, underfootHex()),
                            actionSourceCoordinate(action));
}

void ServerMultiplayerSync::submitCanonicalEnvelope(const GameCommandEnvelope& envelope, const GameAction& localAction,
                                                    const std::optional<HexCoordinate>& targetCoord,
                                                    const std::optional<HexCoordinate>& sourceCoord) {
    GameWorldEngine& engine = engine_;
    const CanonicalFrame frame = canonicalFrame();
    const Date now = clock_.now();
    const std::vector<HexTile> owned = engine.ownedTiles(GameWorldEngine::localPlayerID);

    // Everything is taken now: the answer may come after further commands changed the world.
    Submission submission;
    submission.envelope = envelope;
    submission.localAction = localAction;
    if (targetCoord) submission.targetRow = canonicalRow(engine.tile(*targetCoord), frame, now);
    if (sourceCoord) submission.sourceRow = canonicalRow(engine.tile(*sourceCoord), frame, now);
    if (localAction.is<GameAction::RelocateHomeBase>())
        for (const HexTile& tile : owned) submission.extraRows.push_back(canonicalRow(tile, frame, now));
    submission.shard = envelope.shardID;
    if (targetCoord) submission.canonicalTarget = canonicalCoordinate(*targetCoord, frame.anchor);
    submission.remoteID = frame.remotePlayerID;
    submission.displayName = remoteDisplayName();
    submission.playerRow = commandPlayerRowValues(playerRowInputs());
    submission.affected = optimisticAffectedCoordinates(localAction, targetCoord, sourceCoord, owned);
    submission.generation = status_.bookkeeping().backendResetGeneration;

    auto& book = status_.bookkeeping();
    book.inFlightOptimisticCoordinates[envelope.sequence] = submission.affected;
    updateInFlightSyncCount();
    if (const auto faction = diplomacyTargetFaction(localAction))
        book.recentlyMutatedDiplomacy[*faction] = {engine.diplomaticRelation(*faction), now};

    launchSoon([submission = std::move(submission)](ServerMultiplayerSync& sync) {
        return sync.runSubmission(submission);
    });
}

QCoro::Task<> ServerMultiplayerSync::runSubmission(Submission submission) {
    const LifeGuard guard = lifeGuard();
    const auto isCurrent = [&] { return guard && isCurrentGeneration(submission.generation); };
    if (!isCurrent()) co_return;
    const std::int64_t sequence = submission.envelope.sequence;

    std::optional<ActionDispatchAck> answer;
    try {
        auto client = host_.serviceClient();
        answer = co_await client->dispatchEnvelope(submission.envelope);
    } catch (const std::exception&) {
        // No answer: the command stands as applied here.
    }
    if (!isCurrent()) co_return;

    auto& book = status_.bookkeeping();
    if (answer && !answer->accepted && !isStrideCommand(submission.localAction)) {
        book.inFlightOptimisticCoordinates.erase(sequence);
        // A later acknowledgement may already have released this command's snapshot.
        if (dispatcher_.unacknowledgedBuffer().contains(sequence)) {
            dispatcher_.rollbackAndReconcile(sequence, engine_, false);
            host_.tellWorldChanged();
        }
        updateInFlightSyncCount();
        try {
            co_await pullPlayersAndShardTiles(submission.shard, false, false);
        } catch (const std::exception&) {
        }
        if (!guard) co_return;
        host_.setErrorBanner(answer->errorMessage.value_or(rejectedActionMessage));
        host_.bumpStateVersion();
        host_.saveWorldSnapshot();
        co_return;
    }

    // Written through one after another; a failed write leaves the row to the next one. A played world not
    // registered yet gets its row from the registration, after all its tiles: a row before them would be taken
    // for the whole player.
    if (!playedWorldAwaitsRegistration_) {
        try {
            auto client = host_.serviceClient();
            co_await upsertPlayerRow(*client, submission.playerRow);
        } catch (const std::exception&) {
        }
        if (!guard) co_return;
    }
    std::vector<SupabaseHexTileRow> rows;
    if (submission.targetRow) rows.push_back(*submission.targetRow);
    if (submission.sourceRow) rows.push_back(*submission.sourceRow);
    rows.insert(rows.end(), submission.extraRows.begin(), submission.extraRows.end());
    for (SupabaseHexTileRow& row : rows) {
        try {
            auto client = host_.serviceClient();
            co_await client->upsertTileRow(std::move(row));
        } catch (const std::exception&) {
        }
        if (!guard) co_return;
    }

    // Nor are its tiles up but this command's.
    if (!playedWorldAwaitsRegistration_) status_.setHasCompletedInitialServerUpload(true);
    dispatcher_.acknowledge(sequence);
    book.inFlightOptimisticCoordinates.erase(sequence);
    updateInFlightSyncCount();
    status_.setHasRecentShardSyncError(false);
    const Date now = clock_.now();
    status_.setLastShardSyncedAt(now);
    for (const HexCoordinate& hex : submission.affected) book.recentlyAcknowledgedCoordinates[hex] = now;

    // Only the server's own road announces a command to the shard; a local fallback or a lost answer does it here.
    const bool announcedByServer = answer && !(answer->serverPayload.contains("fallback") &&
                                               answer->serverPayload.at("fallback") == "local");
    if (announcedByServer || !submission.canonicalTarget) co_return;
    // Named first: GCC 12 mishandles temporaries made for a coroutine call inside a coroutine.
    std::string message = submission.displayName + " updated " + submission.canonicalTarget->description();
    std::map<std::string, std::string> payload{{"playerID", submission.remoteID}, {"seqId", std::to_string(sequence)}};
    co_await publishQuietly(submission.shard, submission.canonicalTarget, std::move(message),
                            submission.envelope.action.actionTypeName(), std::move(payload));
}

} // namespace tessavo
