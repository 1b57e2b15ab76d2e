/*
 * Applies player actions to the engine at once and keeps what is needed to undo them if the
 * backend later rejects one. dispatch numbers an action, applies it and stores the world from
 * before it in a buffer ordered by sequence. acknowledge then drops entries that are settled,
 * while rollbackAndReconcile restores the world from before a rejected action and replays the
 * later ones. RollbackWorld keeps this cheap by holding an engine rollback point and building a
 * full snapshot only when one is asked for. Presentation events go to a bounded history and an
 * optional observer.
 */
#include "Dispatch/GameActionDispatcher.h"

#include "Engine/GameWorldEngine.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace tessavo {

RollbackWorld::RollbackWorld(GameWorldSnapshot snapshot)
    : snapshot_(std::make_shared<GameWorldSnapshot>(std::move(snapshot))) {}

RollbackWorld::RollbackWorld(GameWorldEngine::RollbackPoint point) : point_(std::move(point)) {}

// A copy never takes over the rollback point: it shares the full snapshot, which is built now if
// the other has only a point. Copying a used-up world throws.
RollbackWorld::RollbackWorld(const RollbackWorld& other) : snapshot_(other.snapshot_) {
    if (!snapshot_) snapshot_ = std::make_shared<GameWorldSnapshot>(other.snapshot());
}

RollbackWorld& RollbackWorld::operator=(const RollbackWorld& other) {
    // The copy is made in full before anything here is replaced, so a throw leaves this world as
    // it was.
    if (this != &other) *this = RollbackWorld(other);
    return *this;
}

// Builds the snapshot from the point on first use and keeps it, so later calls and copies share
// the same one.
const GameWorldSnapshot& RollbackWorld::snapshot() const {
    if (!snapshot_ && !point_) throw std::logic_error("this rollback world was used up");
    if (!snapshot_) snapshot_ = std::make_shared<GameWorldSnapshot>(GameWorldEngine::snapshotAt(*point_));
    return *snapshot_;
}

// Uses the cheapest way open: the engine's own rollback point while it still holds it, then a
// snapshot nobody shares, then a copy of a shared or newly built one. Afterwards this world is
// empty and snapshot() throws.
void RollbackWorld::restoreInto(GameWorldEngine& engine) && {
    if (point_ && engine.holdsRollbackPoint(*point_)) {
        engine.rollBack(*point_);
    } else if (snapshot_.use_count() == 1) {
        // Nobody else reads it: moved into the engine rather than copied.
        engine.restore(std::move(*snapshot_));
    } else {
        engine.restore(snapshot());
    }
    point_.reset();
    snapshot_.reset();
}

EngineRollbackSnapshot::EngineRollbackSnapshot(GameCommandEnvelope envelope, GameWorldSnapshot worldSnapshot,
                                               Date capturedAt)
    : envelope(std::move(envelope)), worldSnapshot(std::move(worldSnapshot)), capturedAt(capturedAt) {}

EngineRollbackSnapshot::EngineRollbackSnapshot(GameCommandEnvelope envelope, RollbackWorld worldSnapshot,
                                               Date capturedAt)
    : envelope(std::move(envelope)), worldSnapshot(std::move(worldSnapshot)), capturedAt(capturedAt) {}

EngineRollbackSnapshot::EngineRollbackSnapshot(GameCommandEnvelope envelope, const GameWorldEngine& engine,
                                               Date capturedAt)
    : envelope(std::move(envelope)),
      worldSnapshot(engine.exportSnapshot(engine.gridAnchor().latitude, engine.gridAnchor().longitude)),
      capturedAt(capturedAt) {}

// Leaves the stored world intact, so it can be restored again, unlike RollbackWorld::restoreInto.
void EngineRollbackSnapshot::restore(GameWorldEngine& into) const { into.restore(worldSnapshot.snapshot()); }

GameActionDispatcher::GameActionDispatcher(std::int64_t maxCapacity, std::int64_t maxPresentationHistory,
                                           std::shared_ptr<Clock> clock, std::shared_ptr<RandomSource> random)
    : maxCapacity_(std::max<std::int64_t>(1, maxCapacity)),
      maxPresentationHistory_(std::max<std::int64_t>(1, maxPresentationHistory)),
      clock_(clock ? std::move(clock) : SystemClock::shared()),
      random_(std::move(random)) {}

// Does not advance nextSequence_; the caller decides when the number counts as used.
GameCommandEnvelope GameActionDispatcher::makeEnvelope(const GameAction& action, std::int64_t sequence,
                                                       const std::string& playerID, const HexShardID& shardID) {
    GameCommandEnvelope envelope;
    envelope.id = random_ ? UUID::generate(*random_) : UUID::generate();
    envelope.sequence = sequence;
    envelope.timestamp = clock_->now();
    envelope.playerID = playerID;
    envelope.shardID = shardID;
    envelope.action = action;
    return envelope;
}

GameCommandEnvelope GameActionDispatcher::dispatch(const GameAction& action, GameWorldEngine& engine,
                                                   const std::string& playerID, const HexShardID& shardID) {
    const std::int64_t sequence = nextSequence_;
    GameCommandEnvelope envelope = makeEnvelope(action, sequence, playerID, shardID);
    const Date capturedAt = clock_->now();
    // Captured before the action runs, as both the derived events and the undo in the catch block
    // start from this state.
    GameWorldEngine::RollbackPoint point = engine.captureRollbackPoint();
    GameWorldEngine::ChangeScope changes(engine, point);

    std::vector<GamePresentationEvent> events;
    try {
        events = applyAndDeriveEvents(action, engine, point);
    } catch (...) {
        // The engine goes back to the point and nextSequence_ has not moved, so a failed action
        // leaves no gap: if 5 throws, the next action is 5 again.
        engine.rollBack(point);
        changes.discard();
        throw;
    }
    EngineRollbackSnapshot snapshot(envelope, RollbackWorld(std::move(point)), capturedAt);

    nextSequence_ = sequence + 1;
    storeRollbackSnapshot(std::move(snapshot), sequence);
    // Events come last, so an observer that calls back into the dispatcher finds the sequence and
    // the buffer already up to date.
    for (const auto& event : events) recordPresentationEvent(event);
    return envelope;
}

// For an action the engine has already applied: nothing is run and no events are recorded. Without
// preSnapshot the number is used up but nothing is buffered, so the action can neither be rolled
// back nor be replayed after an earlier rejection.
GameCommandEnvelope GameActionDispatcher::enqueuePostAppliedEnvelope(
    const GameAction& action, const std::string& playerID, const HexShardID& shardID,
    const std::optional<EngineRollbackSnapshot>& preSnapshot) {
    const std::int64_t sequence = nextSequence_++;
    GameCommandEnvelope envelope = makeEnvelope(action, sequence, playerID, shardID);
    if (preSnapshot)
        storeRollbackSnapshot(EngineRollbackSnapshot(envelope, RollbackWorld(preSnapshot->worldSnapshot.snapshot()),
                                                     preSnapshot->capturedAt),
                              sequence);
    return envelope;
}

void GameActionDispatcher::storeRollbackSnapshot(EngineRollbackSnapshot snapshot, std::int64_t sequence) {
    while (!buffer_.empty() && static_cast<std::int64_t>(buffer_.size()) >= maxCapacity_) buffer_.erase(buffer_.begin());
    buffer_.insert_or_assign(sequence, std::move(snapshot));
}

// Settles everything up to and including the sequence: acknowledging 5 drops 3, 4 and 5 and keeps
// 6.
void GameActionDispatcher::acknowledge(std::int64_t sequence) {
    buffer_.erase(buffer_.begin(), buffer_.upper_bound(sequence));
}

RollbackReconciliationResult GameActionDispatcher::rollbackAndReconcile(std::int64_t rejectedSequence,
                                                                        GameWorldEngine& engine,
                                                                        bool emitReplayEvents) {
    RollbackReconciliationResult result{rejectedSequence, false, {}, {}};
    const auto rejected = buffer_.find(rejectedSequence);
    // An entry that was acknowledged, evicted or never stored leaves the engine untouched, with
    // rolledBackFound false.
    if (rejected == buffer_.end()) return result;

    GameWorldEngine::ChangeScope changes(engine);
    RollbackWorld before = std::move(rejected->second.worldSnapshot);
    std::vector<GameCommandEnvelope> later;
    // Only the envelopes are kept. The later snapshots contain the effects of the rejected action
    // and are erased with it.
    for (auto it = std::next(rejected); it != buffer_.end(); ++it) later.push_back(std::move(it->second.envelope));
    buffer_.erase(rejected, buffer_.end());

    std::move(before).restoreInto(engine);
    result.rolledBackFound = true;

    // Replays in sequence order under the old numbers. With 4 to 7 buffered and 5 rejected, 4
    // stays and 6 and 7 run again; if 6 now throws, it is dropped and 7 is still tried.
    for (auto& envelope : later) {
        // Read now because the envelope is moved into its new snapshot below.
        const std::int64_t sequence = envelope.sequence;
        const Date capturedAt = clock_->now();
        GameWorldEngine::RollbackPoint point = engine.captureRollbackPoint();
        std::vector<GamePresentationEvent> events;
        try {
            events = applyAndDeriveEvents(envelope.action, engine, point);
        } catch (...) {
            // The backend will not accept it either: undo the attempt and drop it.
            engine.rollBack(point);
            result.droppedSequences.push_back(sequence);
            continue;
        }
        // Stores the corrected world from before this action, so a later rejection can be handled
        // the same way. Nothing is evicted here, since fewer entries go back than were taken out.
        storeRollbackSnapshot(EngineRollbackSnapshot(std::move(envelope), RollbackWorld(std::move(point)), capturedAt),
                              sequence);
        result.replayedSequences.push_back(sequence);
        if (emitReplayEvents)
            for (const auto& event : events) recordPresentationEvent(event);
    }
    return result;
}

void GameActionDispatcher::recordPresentationEvent(const GamePresentationEvent& event) {
    // A copy: the argument may live in the history, and the observer may record further events.
    const GamePresentationEvent recorded = event;
    history_.push_back(recorded);
    const auto limit = static_cast<std::size_t>(maxPresentationHistory_);
    // Removes the oldest events beyond the limit: 51 entries with a limit of 50 lose the first
    // one.
    if (history_.size() > limit)
        history_.erase(history_.begin(), history_.begin() + static_cast<std::ptrdiff_t>(history_.size() - limit));
    if (onPresentationEvent) onPresentationEvent(recorded);
}

void GameActionDispatcher::clearPresentationHistory() { history_.clear(); }

// Numbering starts again at 1, so envelopes from before the reset must no longer be acknowledged
// or rejected here: their numbers would match new actions. The engine and the observer are left
// alone.
void GameActionDispatcher::reset() {
    buffer_.clear();
    history_.clear();
    nextSequence_ = 1;
}

} // namespace tessavo
