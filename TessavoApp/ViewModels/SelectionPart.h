#pragma once

#include "Models/HexCoordinate.h"
#include "Models/HexTile.h"
#include "ViewModels/RangedTargetingSession.h"

#include <QObject>
#include <QPointF>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace tessavo {

class GameViewModel;

// The selected hex and what the tile commands hold between taps, owned by the game view model: the attack source
// and the HX it commits, the slingshot drag, the aimed ranged shot and the suggested move shown; the queries on
// the selection and the commands that select. Main thread only.
class SelectionPart : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The game view model's selection part")

    Q_PROPERTY(QVariant selectedCoordinate READ qmlSelectedCoordinate NOTIFY selectedCoordinateChanged)
    Q_PROPERTY(QVariant selectedAttackSource READ qmlSelectedAttackSource NOTIFY selectedAttackSourceChanged)
    Q_PROPERTY(qint64 committedHXForAttack READ committedHXForAttack WRITE setCommittedHXForAttack
                   NOTIFY committedHXForAttackChanged)
    Q_PROPERTY(QVariant activeDragSourceHex READ qmlActiveDragSourceHex NOTIFY activeDragSourceHexChanged)
    Q_PROPERTY(QVariant activeDragTargetHex READ qmlActiveDragTargetHex NOTIFY activeDragTargetHexChanged)
    Q_PROPERTY(QPointF activeDragCurrentPoint READ activeDragCurrentPoint WRITE setActiveDragCurrentPoint
                   NOTIFY activeDragCurrentPointChanged)
    Q_PROPERTY(QVariant activeRangedTargeting READ qmlActiveRangedTargeting NOTIFY activeRangedTargetingChanged)
    Q_PROPERTY(qint64 currentNextMoveIndex READ currentNextMoveIndex NOTIFY currentNextMoveIndexChanged)
    // Derived from the selection and the world at each read.
    Q_PROPERTY(QVariant selectedTile READ qmlSelectedTile NOTIFY selectionContextChanged)
    Q_PROPERTY(QVariant activeAttackSourceForSelectedTarget READ qmlActiveAttackSourceForSelectedTarget
                   NOTIFY selectionContextChanged)
    Q_PROPERTY(QVariantList adjacentOwnedSourcesForSelectedTarget READ qmlAdjacentOwnedSourcesForSelectedTarget
                   NOTIFY selectionContextChanged)
    Q_PROPERTY(bool canClaimSelectedTile READ canClaimSelectedTile NOTIFY selectionContextChanged)
    Q_PROPERTY(bool canAffordSettler READ qmlCanAffordSettler NOTIFY selectionContextChanged)
    Q_PROPERTY(bool isPlayerWipedOut READ qmlIsPlayerWipedOut NOTIFY selectionContextChanged)
    Q_PROPERTY(QVariantList availableTacticalMoves READ qmlAvailableTacticalMoves NOTIFY selectionContextChanged)
    Q_PROPERTY(bool hasAvailableMoves READ qmlHasAvailableMoves NOTIFY selectionContextChanged)

public:
    // The view model holds the world and the gesture phase the selection reads; it outlives the part.
    explicit SelectionPart(GameViewModel& viewModel, QObject* parent = nullptr);

    // ---- State ----
    const std::optional<HexCoordinate>& selectedCoordinate() const { return selectedCoordinate_; }
    void setSelectedCoordinate(const std::optional<HexCoordinate>& value);
    const std::optional<HexCoordinate>& selectedAttackSource() const { return selectedAttackSource_; }
    void setSelectedAttackSource(const std::optional<HexCoordinate>& value);
    std::int64_t committedHXForAttack() const { return committedHXForAttack_; }
    void setCommittedHXForAttack(std::int64_t value);
    const std::optional<HexCoordinate>& activeDragSourceHex() const { return activeDragSourceHex_; }
    void setActiveDragSourceHex(const std::optional<HexCoordinate>& value);
    const std::optional<HexCoordinate>& activeDragTargetHex() const { return activeDragTargetHex_; }
    void setActiveDragTargetHex(const std::optional<HexCoordinate>& value);
    QPointF activeDragCurrentPoint() const { return activeDragCurrentPoint_; }
    void setActiveDragCurrentPoint(QPointF value);
    const std::optional<RangedTargetingSession>& activeRangedTargeting() const { return activeRangedTargeting_; }
    // Every assignment, none included, is published and redraws the board.
    void setActiveRangedTargeting(std::optional<RangedTargetingSession> value);
    std::int64_t currentNextMoveIndex() const { return currentNextMoveIndex_; }
    void setCurrentNextMoveIndex(std::int64_t value);

    // ---- Queries on the selection ----
    // The engine's tile at the selection.
    std::optional<HexTile> selectedTile();
    // Own tiles next to the selection, strongest first.
    std::vector<HexTile> adjacentOwnedSourcesForSelectedTarget() const;
    // The chosen attack source while it still stands next to the selection, else the strongest neighbour.
    std::optional<HexTile> activeAttackSourceForSelectedTarget() const;
    bool canClaimSelectedTile();
    // Next to the selection, or to the candidate home base while placing it.
    bool isAdjacentToSelected(const HexCoordinate& hex) const;
    bool isActiveAttackSource(const HexCoordinate& hex);

    // ---- Commands ----
    void selectTile(const HexCoordinate& hex);
    // Inspects a hex without making it a command source.
    void peekTile(const HexCoordinate& hex);
    Q_INVOKABLE void clearSelection();
    void chooseAttackSource(const HexCoordinate& hex);
    // For the screens: hexes as q and r.
    Q_INVOKABLE void selectTile(int q, int r);
    Q_INVOKABLE void peekTile(int q, int r);
    Q_INVOKABLE bool isAdjacentToSelected(int q, int r) const;
    Q_INVOKABLE bool isActiveAttackSource(int q, int r);
    Q_INVOKABLE void chooseAttackSource(int q, int r);

signals:
    void selectedCoordinateChanged();
    void selectedAttackSourceChanged();
    void committedHXForAttackChanged();
    void activeDragSourceHexChanged();
    void activeDragTargetHexChanged();
    void activeDragCurrentPointChanged();
    void activeRangedTargetingChanged();
    void currentNextMoveIndexChanged();
    // The selection, its attack source, the placing or the world changed: the derived queries may differ.
    void selectionContextChanged();

private:
    // The end of selecting or peeking: banners cleared, the select cues, the default attack source.
    void announceSelection(const HexCoordinate& hex);
    QVariant qmlSelectedCoordinate() const;
    QVariant qmlSelectedAttackSource() const;
    QVariant qmlActiveDragSourceHex() const;
    QVariant qmlActiveDragTargetHex() const;
    QVariant qmlActiveRangedTargeting() const;
    QVariant qmlSelectedTile();
    QVariant qmlActiveAttackSourceForSelectedTarget() const;
    QVariantList qmlAdjacentOwnedSourcesForSelectedTarget() const;
    // The player's standing, which the view model answers; here for the screens, told with the selection.
    bool qmlCanAffordSettler() const;
    bool qmlIsPlayerWipedOut() const;
    QVariantList qmlAvailableTacticalMoves() const;
    bool qmlHasAvailableMoves() const;

    GameViewModel& viewModel_;
    std::optional<HexCoordinate> selectedCoordinate_;
    std::optional<HexCoordinate> selectedAttackSource_;
    std::int64_t committedHXForAttack_ = 1;
    std::optional<HexCoordinate> activeDragSourceHex_;
    std::optional<HexCoordinate> activeDragTargetHex_;
    QPointF activeDragCurrentPoint_;
    std::optional<RangedTargetingSession> activeRangedTargeting_;
    std::int64_t currentNextMoveIndex_ = 0;
};

} // namespace tessavo
