#pragma once

#include "Dispatch/GameCommandEnvelope.h"
#include "Dispatch/GamePresentationEvent.h"
#include "Engine/GameAction.h"
#include "Engine/GameWorldEngine.h"
#include "Engine/GameWorldSnapshot.h"
#include "Foundation/Clock.h"
#include "Foundation/Date.h"
#include "Foundation/Random.h"
#include "Models/HexCoordinate.h"
#include "Models/HexShardID.h"
#include "Models/Onboarding/RegionalQuest.h"
#include "Models/RegionShardEvent.h"
#include "Models/ResourceBundle.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessavo {

// The world just before one command: either a whole snapshot, or a rollback point in the engine's tile
// journal (a copy of the small rest of the world), read out as a snapshot only when asked. A copy is always
// a whole snapshot of its own, so it outlives the journal.
class RollbackWorld {
public:
    RollbackWorld(GameWorldSnapshot snapshot);
    explicit RollbackWorld(GameWorldEngine::RollbackPoint point);
    RollbackWorld(const RollbackWorld& other);
    RollbackWorld& operator=(const RollbackWorld& other);
    RollbackWorld(RollbackWorld&&) noexcept = default;
    RollbackWorld& operator=(RollbackWorld&&) noexcept = default;

    // The world as a snapshot with the anchor of then; read from the journal once, then kept. Throws
    // std::logic_error when the engine no longer holds the point.
    const GameWorldSnapshot& snapshot() const;
    operator const GameWorldSnapshot&() const { return snapshot(); }
    // The journal's point, when it is one.
    const GameWorldEngine::RollbackPoint* point() const { return point_ ? &*point_ : nullptr; }
    // Puts the engine back to this world and is used up: through the journal when the engine holds the point
    // (which then stops holding), else by restoring the snapshot.
    void restoreInto(GameWorldEngine& engine) &&;

    bool operator==(const RollbackWorld& other) const { return snapshot() == other.snapshot(); }
    bool operator==(const GameWorldSnapshot& other) const { return snapshot() == other; }

private:
    std::optional<GameWorldEngine::RollbackPoint> point_;
    mutable std::shared_ptr<GameWorldSnapshot> snapshot_;
};

// The world just before one command, kept until the backend answers for that command.
struct EngineRollbackSnapshot {
    GameCommandEnvelope envelope;
    RollbackWorld worldSnapshot;
    Date capturedAt;

    EngineRollbackSnapshot(GameCommandEnvelope envelope, GameWorldSnapshot worldSnapshot, Date capturedAt);
    EngineRollbackSnapshot(GameCommandEnvelope envelope, RollbackWorld worldSnapshot, Date capturedAt);
    // Exports the engine with its own grid anchor.
    EngineRollbackSnapshot(GameCommandEnvelope envelope, const GameWorldEngine& engine, Date capturedAt);

    void restore(GameWorldEngine& into) const;

    const GameWorldSnapshot::TileMap& tiles() const { return worldSnapshot.snapshot().tiles; }
    const std::map<std::string, PlayerState>& players() const { return worldSnapshot.snapshot().players; }
    const std::map<std::string, ResourceBundle>& playerResources() const {
        return worldSnapshot.snapshot().playerResources;
    }
    std::int64_t currentTurn() const { return worldSnapshot.snapshot().currentTurn; }
    const std::map<std::string, DiplomaticRelation>& diplomaticRelations() const {
        return worldSnapshot.snapshot().diplomaticRelations;
    }
    // Every route, whatever its status.
    const std::vector<TradeRoute>& activeTradeRoutes() const { return worldSnapshot.snapshot().tradeRoutes; }
};

struct RollbackReconciliationResult {
    std::int64_t rejectedSequence = 0;
    bool rolledBackFound = false;
    std::vector<std::int64_t> replayedSequences;
    std::vector<std::int64_t> droppedSequences;

    bool operator==(const RollbackReconciliationResult&) const = default;
};

// The command layer between the application and the world engine: numbers each command, applies it
// optimistically with a rollback point in the engine's journal, and rolls back and replays when the backend
// rejects one. Holds no reference to the engine; a buffered point reads through the engine's journal, so
// the engine outlives the buffer. Main thread only.
class GameActionDispatcher {
public:
    static constexpr std::int64_t defaultMaxBufferCapacity = 32;
    static constexpr std::int64_t defaultMaxPresentationHistory = 128;

    using PresentationObserver = std::function<void(const GamePresentationEvent&)>;

    // Limits below 1 are stored as 1. The clock stamps envelopes and snapshots; the random source, when given,
    // draws envelope identifiers (the system's secure source otherwise).
    GameActionDispatcher(std::int64_t maxCapacity, std::int64_t maxPresentationHistory,
                         std::shared_ptr<Clock> clock = nullptr, std::shared_ptr<RandomSource> random = nullptr);

    std::int64_t maxCapacity() const { return maxCapacity_; }
    std::int64_t maxPresentationHistory() const { return maxPresentationHistory_; }
    std::int64_t nextSequence() const { return nextSequence_; }
    const std::map<std::int64_t, EngineRollbackSnapshot>& unacknowledgedBuffer() const { return buffer_; }
    const std::vector<GamePresentationEvent>& recentPresentationEvents() const { return history_; }

    // The single observer of recorded events, called synchronously after each event enters the history.
    PresentationObserver onPresentationEvent;

    // Numbers, snapshots and applies the action. A refusal restores the engine, consumes no sequence number
    // and rethrows the engine's error unchanged.
    GameCommandEnvelope dispatch(const GameAction& action, GameWorldEngine& engine, const std::string& playerID,
                                 const HexShardID& shardID);
    // Numbers a command applied elsewhere; stores a rollback point only when a pre-apply snapshot is given.
    GameCommandEnvelope enqueuePostAppliedEnvelope(const GameAction& action, const std::string& playerID,
                                                   const HexShardID& shardID,
                                                   const std::optional<EngineRollbackSnapshot>& preSnapshot);
    // Releases every snapshot up to and including the sequence.
    void acknowledge(std::int64_t sequence);
    // Puts the engine back to before the rejected command and replays the later ones, dropping those that fail.
    RollbackReconciliationResult rollbackAndReconcile(std::int64_t rejectedSequence, GameWorldEngine& engine,
                                                      bool emitReplayEvents);
    void recordPresentationEvent(const GamePresentationEvent& event);
    void clearPresentationHistory();
    // Empty buffer and history, sequence 1; the observer and the limits stay.
    void reset();

    // ---- Remote events (GameActionDispatcherRemote.cpp) ----
    // What another player's command, a server tick or a sync notice should animate here, or nothing.
    // Reads the record alone; never fails.
    static std::optional<GamePresentationEvent> translateRemoteEvent(const RegionShardEvent& event);

private:
    friend struct GameActionDispatcherTestAccess;

    void storeRollbackSnapshot(EngineRollbackSnapshot snapshot, std::int64_t sequence);
    GameCommandEnvelope makeEnvelope(const GameAction& action, std::int64_t sequence, const std::string& playerID,
                                     const HexShardID& shardID);

    // ---- Applying a command (GameActionDispatcherApply.cpp) ----
    static std::vector<GamePresentationEvent> applyAndDeriveEvents(const GameAction& action, GameWorldEngine& engine);
    // `before` is the rollback point taken just before the command.
    static std::vector<GamePresentationEvent> applyAndDeriveEvents(const GameAction& action, GameWorldEngine& engine,
                                                                   const GameWorldEngine::RollbackPoint& before);
    static std::vector<GamePresentationEvent> newlyCompletedQuestEvents(const std::vector<RegionalQuest>& before,
                                                                        const std::vector<RegionalQuest>& after);

    std::int64_t maxCapacity_;
    std::int64_t maxPresentationHistory_;
    std::int64_t nextSequence_ = 1;
    std::map<std::int64_t, EngineRollbackSnapshot> buffer_;
    std::vector<GamePresentationEvent> history_;
    std::shared_ptr<Clock> clock_;
    std::shared_ptr<RandomSource> random_;

    // ---- Remote events ----
    using Payload = std::map<std::string, std::string>;

    static std::optional<std::int64_t> parseInt(const std::optional<std::string>& text);
    static std::optional<bool> parseBool(const std::optional<std::string>& text);
    static std::optional<HexCoordinate> parseCoordinate(const std::string& qKey, const std::string& rKey,
                                                        const Payload& payload);
    static std::vector<HexCoordinate> parseCoordinateList(const std::optional<std::string>& text);
    static std::string resolvePlayerID(const Payload& payload);
    static ResourceBundle parseResourceBundle(const Payload& payload);
};

} // namespace tessavo
