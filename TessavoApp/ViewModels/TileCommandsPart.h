#pragma once

#include "Models/HexCoordinate.h"
#include "Models/HexTile.h"
#include "Models/TacticalWeapons.h"
#include "ViewModels/EngineWorldReads.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tessavo {

class GameFeedback;
class GameViewModel;
class GameWorldEngine;
class HexInteractionStateMachine;
class Scheduler;
class SelectionPart;
class Timer;

// The commands on single tiles, owned by the game view model: stacking, quick pour and hold-to-pour, claims,
// supplies, attacks and the slingshot drag, aimed and direct ranged fire, structures, hive pulses, siphons,
// settlers and respawn. Each runs through the view model's dispatch (refusals become the error banner; success
// redraws, saves and syncs) and reads and writes the selection through the selection part. Main thread only.
class TileCommandsPart : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The game view model's tile commands part")

public:
    // The view model runs the commands through its dispatcher and sync; it outlives the part.
    explicit TileCommandsPart(GameViewModel& viewModel, QObject* parent = nullptr);
    ~TileCommandsPart() override;

    // ---- What the screens read ----
    // The world the commands act on, for the screens' previews; `worldRedrawn` tells when it changed.
    WorldReads& world() const { return world_; }
    Scheduler& scheduler() const;
    std::int64_t maxTileHXCapacity(const HexCoordinate& hex);
    std::int64_t remainingHXCapacity(const HexCoordinate& hex);
    // The step of the running pour, which paces its cues.
    std::int64_t activePourStepIndex() const { return activePourStepIndex_; }
    void setActivePourStepIndex(std::int64_t value) { activePourStepIndex_ = value; }

    // ---- Stacking and quick pour ----
    // Stacks reserve HX on an own tile; true when the command was applied.
    bool reinforceTile(const HexCoordinate& at, std::int64_t by, std::int64_t stepIndex, bool autoLiftIfCommandReady);
    void reinforceSelectedTile(std::int64_t by);
    Q_INVOKABLE void reinforceAttackSourceForSelectedTile();
    Q_INVOKABLE void toggleQuickPourMode();
    // One HX into an own tile; the lift defaults to "not in quick pour".
    bool pourOneHX(const HexCoordinate& into, bool autoExitIfReserveEmpty, std::optional<bool> autoLiftIfCommandReady);
    Q_INVOKABLE void exitQuickPourMode(bool quiet);
    Q_INVOKABLE void resetPourCadence() { activePourStepIndex_ = 0; }
    // Hold-to-pour on the view model's timers. The inspector's button pours 280 ms after the press, then every
    // 160 ms, from step 0 (the button resets the step on release); the map's press-and-hold pours at once,
    // then every 160 ms while quick pour lasts. A run stops at the first pour that fails, or at endHoldPour();
    // a new run replaces a running one.
    static constexpr double holdPourFirstDelaySeconds = 0.28;
    static constexpr double holdPourIntervalSeconds = 0.16;
    void beginInspectorHoldPour(const HexCoordinate& at, bool autoLiftIfCommandReady);
    void beginMapHoldPour(const HexCoordinate& at);
    Q_INVOKABLE void endHoldPour();
    bool isHoldPourActive() const;

    // ---- Claims, supplies and attacks ----
    void claimWildTileFromSource(const std::optional<HexCoordinate>& sourceCoord, const HexCoordinate& targetCoord);
    Q_INVOKABLE void claimSelectedWildTile();
    void transferFriendlyHX(const HexCoordinate& from, const HexCoordinate& to);
    // A target held by a player who is not an enemy opens the war confirmation instead. The committed HX is
    // always all but one of the source's.
    void attackRivalTileFromSource(const HexCoordinate& sourceCoord, const HexCoordinate& targetCoord,
                                   std::optional<std::int64_t> customCommitHX);
    Q_INVOKABLE void launchTacticalAttackOnSelectedTile();
    bool canExecuteDragAction(const HexCoordinate& from, const HexCoordinate& to);
    void executeDragAction(const HexCoordinate& from, const HexCoordinate& to);
    void checkAndTriggerFirstContactCameraPan();

    // ---- Ranged fire, structures, settlers and respawn ----
    struct DirectRangedSpec {
        RangedAttackKind kind{};
        std::set<HexCoordinate> validTargets;
        bool operator==(const DirectRangedSpec&) const = default;
    };
    static constexpr double mortarImpactDelaySeconds = 0.42;
    // Source none: the selection. Committed none: all but one of the source's HX.
    void beginRangedTargeting(RangedAttackKind kind, const std::optional<HexCoordinate>& from,
                              std::optional<std::int64_t> committedHX);
    void executeRangedAttack(const HexCoordinate& to);
    Q_INVOKABLE void cancelRangedTargeting();
    std::set<HexCoordinate> validRangedTargets(RangedAttackKind kind, const HexCoordinate& from);
    // What a ready own weapon tile fires at once, when it has targets.
    std::optional<DirectRangedSpec> directRangedSpec(const HexCoordinate& hex);
    void executeDirectRangedAttack(const HexCoordinate& from, const HexCoordinate& to, RangedAttackKind kind);
    void buildImprovementOnSelectedTile(RegionalImprovement improvement);
    Q_INVOKABLE void demolishStructureOnSelectedTile();
    bool canTriggerHivePulse(HivePulseVariant variant, const HexCoordinate& at);
    void triggerHivePulse(HivePulseVariant variant);
    // `at` none: the selection.
    void setSiphonDirection(const std::string& direction, const std::optional<HexCoordinate>& at);
    bool canAffordSettler() const;
    Q_INVOKABLE void foundSettlerHubOnSelectedTile();
    bool isPlayerWipedOut() const;
    void executeComebackRespawn(const HexCoordinate& at);
    void executeFreshFrontierRespawn(const HexCoordinate& at) { executeComebackRespawn(at); }
    // Respawns through the engine directly, outside the dispatcher.
    void executeTrapFreeRespawn(const HexCoordinate& at);
    bool isTileActionable(const HexCoordinate& hex);

    // ---- For the screens: hexes as q and r; kinds, structures and variants by raw value (unknown: nothing) ----
    Q_INVOKABLE bool isTileActionable(int q, int r);
    Q_INVOKABLE bool reinforceTile(int q, int r, int by, int stepIndex, bool autoLiftIfCommandReady);
    Q_INVOKABLE void reinforceSelectedTile(int by);
    Q_INVOKABLE bool pourOneHX(int q, int r, bool autoExitIfReserveEmpty);
    Q_INVOKABLE void beginInspectorHoldPour(int q, int r, bool autoLiftIfCommandReady);
    Q_INVOKABLE void beginMapHoldPour(int q, int r);
    Q_INVOKABLE void claimWildTileFromSource(int sourceQ, int sourceR, int targetQ, int targetR);
    Q_INVOKABLE void transferFriendlyHX(int fromQ, int fromR, int toQ, int toR);
    Q_INVOKABLE void attackRivalTileFromSource(int sourceQ, int sourceR, int targetQ, int targetR);
    Q_INVOKABLE bool canExecuteDragAction(int fromQ, int fromR, int toQ, int toR);
    Q_INVOKABLE void executeDragAction(int fromQ, int fromR, int toQ, int toR);
    Q_INVOKABLE int maxTileHXCapacity(int q, int r);
    Q_INVOKABLE int remainingHXCapacity(int q, int r);
    Q_INVOKABLE void beginRangedTargeting(const QString& kind);
    Q_INVOKABLE void beginRangedTargeting(const QString& kind, int fromQ, int fromR);
    Q_INVOKABLE void executeRangedAttack(int q, int r);
    // {q, r} hexes.
    Q_INVOKABLE QVariantList validRangedTargets(const QString& kind, int fromQ, int fromR);
    // {kind, validTargets}, or null.
    Q_INVOKABLE QVariant directRangedSpec(int q, int r);
    Q_INVOKABLE void executeDirectRangedAttack(int fromQ, int fromR, int toQ, int toR, const QString& kind);
    Q_INVOKABLE void buildImprovementOnSelectedTile(const QString& improvement);
    Q_INVOKABLE bool canTriggerHivePulse(const QString& variant, int q, int r);
    Q_INVOKABLE void triggerHivePulse(const QString& variant);
    Q_INVOKABLE void setSiphonDirection(const QString& direction);
    Q_INVOKABLE void setSiphonDirection(const QString& direction, int q, int r);
    Q_INVOKABLE void executeComebackRespawn(int q, int r);
    Q_INVOKABLE void executeFreshFrontierRespawn(int q, int r);
    Q_INVOKABLE void executeTrapFreeRespawn(int q, int r);

signals:
    // The board redrew after a command, turn, restore or reset: what the screens preview may differ.
    void worldRedrawn();

private:
    GameWorldEngine& engine() const;
    SelectionPart& selection() const;
    HexInteractionStateMachine& gestures() const;
    GameFeedback& feedback() const;
    void playDefeatFeedback();
    void playRangedFireFeedback(RangedAttackKind kind);

    GameViewModel& viewModel_;
    mutable EngineWorldReads world_;
    std::int64_t activePourStepIndex_ = 0;
    // The running hold-to-pour, and the step it runs.
    std::unique_ptr<Timer> holdPourTimer_;
    std::function<bool()> holdPourStep_;
    // Delayed impact cues of mortar shots; each fires once.
    std::vector<std::unique_ptr<Timer>> pendingImpactCues_;
};

} // namespace tessavo
