#pragma once

#include "Engine/GameAction.h"
#include "Models/HexCoordinate.h"
#include "Models/HexTile.h"
#include "Models/PlayerState.h"
#include "Models/ResourceBundle.h"
#include "Models/TileTradeOffer.h"
#include "ViewModels/EngineWorldReads.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tessavo {

class GameViewModel;
class GameWorldEngine;
class MultiplayerSync;
class Scheduler;

// Standing with other factions, owned by the game view model: the diplomacy sheet, the war confirmation and the
// attack that waits on it, the tile handed to the trade drawer, and the commands of war, treaties, trade, HX
// gifts, troop loans, ally stacking and border tile trades. Main thread only.
class DiplomacyPart : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The game view model's diplomacy part")

    Q_PROPERTY(bool isShowingDiplomacySheet READ isShowingDiplomacySheet WRITE setIsShowingDiplomacySheet
                   NOTIFY isShowingDiplomacySheetChanged)
    Q_PROPERTY(bool isShowingDeclareWarConfirmation READ isShowingDeclareWarConfirmation
                   WRITE setIsShowingDeclareWarConfirmation NOTIFY isShowingDeclareWarConfirmationChanged)
    Q_PROPERTY(QString pendingWarDeclarationFactionID READ qmlPendingWarDeclarationFactionID
                   NOTIFY pendingWarDeclarationFactionIDChanged)
    Q_PROPERTY(QVariant pendingWarAttackSource READ qmlPendingWarAttackSource NOTIFY pendingWarAttackSourceChanged)
    Q_PROPERTY(QVariant pendingWarAttackTarget READ qmlPendingWarAttackTarget NOTIFY pendingWarAttackTargetChanged)
    Q_PROPERTY(QVariant preselectedTileForTrade READ qmlPreselectedTileForTrade NOTIFY preselectedTileForTradeChanged)

public:
    // The view model runs the commands through its dispatcher and sync; it outlives the part.
    explicit DiplomacyPart(GameViewModel& viewModel, QObject* parent = nullptr);

    // ---- State ----
    bool isShowingDiplomacySheet() const { return isShowingDiplomacySheet_; }
    void setIsShowingDiplomacySheet(bool value);
    bool isShowingDeclareWarConfirmation() const { return isShowingDeclareWarConfirmation_; }
    void setIsShowingDeclareWarConfirmation(bool value);
    const std::optional<std::string>& pendingWarDeclarationFactionID() const { return pendingWarDeclarationFactionID_; }
    // Setting none also clears the pending attack source and target.
    void setPendingWarDeclarationFactionID(std::optional<std::string> value);
    const std::optional<HexCoordinate>& pendingWarAttackSource() const { return pendingWarAttackSource_; }
    void setPendingWarAttackSource(const std::optional<HexCoordinate>& value);
    const std::optional<HexCoordinate>& pendingWarAttackTarget() const { return pendingWarAttackTarget_; }
    void setPendingWarAttackTarget(const std::optional<HexCoordinate>& value);
    const std::optional<HexCoordinate>& preselectedTileForTrade() const { return preselectedTileForTrade_; }
    void setPreselectedTileForTrade(const std::optional<HexCoordinate>& value);

    // ---- What the diplomacy screens read ----
    // The world as it stands, read only; `worldRedrawn` tells when it or the local player changed.
    const WorldReads& world() const { return world_; }
    // The engine's reads that may generate a tile on the way (never a change the world reports).
    HexTile tile(const HexCoordinate& at) const;
    std::vector<HexTile> eligibleTradeableTiles(const std::string& from, const std::string& to) const;
    bool isCoordinateAdjacentToRegion(const HexCoordinate& coordinate, const std::string& ownerID) const;
    // The engine's local player, or before any home base a placeholder with the saved colours.
    PlayerState localPlayer() const;
    Scheduler& scheduler() const;
    // A refusal the screens show in the error banner.
    void showRefusal(const std::string& text);

    // ---- Commands ----
    // The throwing commands rethrow the engine's refusal unchanged and change nothing else; the caller shows
    // its text. declareWar and closeTradeRoute report a refusal in the error banner instead.
    // The faction's display name in the engine, else the id itself.
    std::string partnerName(const std::string& factionID) const;
    void declareWar(const std::string& against);
    // The tile inspector's war button: opens the confirmation without a pending attack.
    void promptWarDeclaration(const std::string& against);
    // Declares war, closes the confirmation, then runs the attack that opened it (or one on the selection).
    void confirmWarDeclarationAndAttack(const std::string& targetFactionID);
    Q_INVOKABLE void cancelWarDeclaration();
    void proposePact(const std::string& with);
    void breakPact(const std::string& with);
    void formCoalition(const std::string& with);
    void openTradeRoute(const std::string& with, const std::optional<HexCoordinate>& sourceCoordinate,
                        const std::optional<HexCoordinate>& destinationCoordinate, std::int64_t intervalTurns,
                        const ResourceBundle& offeredResources, const ResourceBundle& requestedResources);
    void closeTradeRoute(const std::string& routeID);
    void swapResources(const std::string& partnerFactionID, ResourceType offered, std::int64_t offeredCount,
                       ResourceType requested, std::int64_t requestedCount);
    void sendHX(const std::string& to, std::int64_t amount);
    void lendAlliedTroops(const HexCoordinate& from, const HexCoordinate& to, std::int64_t hxSent);
    void recallAlliedTroops(const std::string& loanID);
    void reinforceAllyTile(const HexCoordinate& target, std::int64_t hxSent);
    // The offer as the engine holds it after the proposal (an AI recipient may already have answered).
    std::optional<TileTradeOffer> proposeTileTrade(const std::string& to, const HexCoordinate& offeredCoordinate,
                                                   const std::optional<HexCoordinate>& requestedCoordinate,
                                                   const ResourceBundle& offeredResources,
                                                   const ResourceBundle& requestedResources);
    void respondTileTrade(const std::string& offerID, bool accept);
    // For the screens: the string commands by id; a refusal of a throwing one becomes the error banner.
    Q_INVOKABLE void declareWar(const QString& against) { declareWar(against.toStdString()); }
    Q_INVOKABLE void promptWarDeclaration(const QString& against) { promptWarDeclaration(against.toStdString()); }
    Q_INVOKABLE void confirmWarDeclarationAndAttack(const QString& targetFactionID) {
        confirmWarDeclarationAndAttack(targetFactionID.toStdString());
    }
    Q_INVOKABLE void closeTradeRoute(const QString& routeID) { closeTradeRoute(routeID.toStdString()); }
    Q_INVOKABLE void proposePact(const QString& with);
    Q_INVOKABLE void breakPact(const QString& with);
    Q_INVOKABLE void formCoalition(const QString& with);
    Q_INVOKABLE void sendHX(const QString& to, int amount);
    Q_INVOKABLE void recallAlliedTroops(const QString& loanID);
    Q_INVOKABLE void respondTileTrade(const QString& offerID, bool accept);
    // The cues of a signed treaty, of a trade, and the light haptic of a dismissed panel.
    void playTreatyFeedback();
    void playTradeFeedback();
    void playLightHaptic();

signals:
    void isShowingDiplomacySheetChanged();
    void isShowingDeclareWarConfirmationChanged();
    void pendingWarDeclarationFactionIDChanged();
    void pendingWarAttackSourceChanged();
    void pendingWarAttackTargetChanged();
    void preselectedTileForTradeChanged();
    // The world or the local player changed (any command, turn or restore): what the screens read may differ.
    void worldRedrawn();

private:
    GameWorldEngine& engine() const;
    MultiplayerSync& sync() const;
    // Dispatches a throwing command; on success redraws and saves (the caller then syncs and announces).
    void dispatchDiplomacyAction(const GameAction& action);
    // Numbers an applied command for the server and sends it with the two coordinates.
    void submitPostAppliedEnvelope(const GameAction& action, const std::optional<HexCoordinate>& targetCoord,
                                   const std::optional<HexCoordinate>& sourceCoord);
    QString qmlPendingWarDeclarationFactionID() const;
    QVariant qmlPendingWarAttackSource() const;
    QVariant qmlPendingWarAttackTarget() const;
    QVariant qmlPreselectedTileForTrade() const;

    GameViewModel& viewModel_;
    EngineWorldReads world_;
    bool isShowingDiplomacySheet_ = false;
    bool isShowingDeclareWarConfirmation_ = false;
    std::optional<std::string> pendingWarDeclarationFactionID_;
    std::optional<HexCoordinate> pendingWarAttackSource_;
    std::optional<HexCoordinate> pendingWarAttackTarget_;
    std::optional<HexCoordinate> preselectedTileForTrade_;
};

} // namespace tessavo
