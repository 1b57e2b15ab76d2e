#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Models/HexCoordinate.h"
#include "Models/PlayerState.h"
#include "Models/ResourceType.h"
#include "Views/Hub/DiplomacyRules.h"
#include "Views/ToldProperties.h"

namespace tessavo {

class DiplomacyPart;
class KeyedListModel;
class Timer;

// The diplomacy and trade dashboard: its own state (the open drawer, the chosen amounts and tiles, the war
// confirmation, the feedback line), everything its sections show, and its actions. It lives as long as the
// dashboard on screen; the world changes only through the diplomacy part's commands.
class DiplomacyDashboardPresenter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("ViewModels/DiplomacyPart.h")
    Q_PROPERTY(tessavo::DiplomacyPart* diplomacy READ diplomacy WRITE setDiplomacy NOTIFY diplomacyChanged)

    Q_PROPERTY(QString selectedFactionForSwap READ qmlSelectedFactionForSwap NOTIFY selectedFactionForSwapChanged)
    Q_PROPERTY(QString selectedFactionForRouteBuilder READ qmlSelectedFactionForRouteBuilder NOTIFY selectedFactionForRouteBuilderChanged)
    Q_PROPERTY(QString selectedFactionForTileTrade READ qmlSelectedFactionForTileTrade NOTIFY selectedFactionForTileTradeChanged)
    Q_PROPERTY(int swapOfferedCount READ qmlSwapOfferedCount WRITE qmlSetSwapOfferedCount NOTIFY swapOfferedCountChanged)
    Q_PROPERTY(bool isShowingWarAlert READ isShowingWarAlert NOTIFY isShowingWarAlertChanged)
    Q_PROPERTY(bool canDeclareWar READ canDeclareWar NOTIFY canDeclareWarChanged)
    Q_PROPERTY(QString warAlertMessage READ qmlWarAlertMessage NOTIFY warAlertMessageChanged)
    Q_PROPERTY(QString actionFeedbackMessage READ qmlActionFeedbackMessage NOTIFY actionFeedbackMessageChanged)

    Q_PROPERTY(QVariantMap overview READ qmlOverview NOTIFY overviewChanged)
    // The faction cards keyed by faction id, one role `faction`; the routes keyed by route id, one role `route`.
    Q_PROPERTY(tessavo::KeyedListModel* factionModel READ factionModel CONSTANT)
    Q_PROPERTY(QVariantMap hxDrawer READ qmlHXDrawer NOTIFY hxDrawerChanged)
    Q_PROPERTY(QString routeDrawerText READ qmlRouteDrawerText NOTIFY routeDrawerTextChanged)
    Q_PROPERTY(QVariantMap tileTradeDrawer READ qmlTileTradeDrawer NOTIFY tileTradeDrawerChanged)
    Q_PROPERTY(QVariantList pendingTileTrades READ qmlPendingTileTrades NOTIFY pendingTileTradesChanged)
    Q_PROPERTY(tessavo::KeyedListModel* routeModel READ routeModel CONSTANT)

public:
    // How long a feedback line stays unless another text replaces it.
    static constexpr double feedbackSeconds = 3.5;

    explicit DiplomacyDashboardPresenter(QObject* parent = nullptr);
    ~DiplomacyDashboardPresenter() override;

    DiplomacyPart* diplomacy() const { return diplomacy_; }
    KeyedListModel* factionModel() const { return factionModel_; }
    KeyedListModel* routeModel() const { return routeModel_; }
    void setDiplomacy(DiplomacyPart* diplomacy);

    // ---- The dashboard's own state, with its starting values ----
    struct State {
        std::optional<std::string> selectedFactionForSwap;
        ResourceType swapOfferedResource = ResourceType::wood;
        std::int64_t swapOfferedCount = 2;
        std::int64_t swapRequestedCount = 1;
        std::optional<std::string> selectedFactionForRouteBuilder;
        ResourceType routeOfferedResource = ResourceType::wood;
        std::int64_t routeOfferedCount = 2;
        std::int64_t routeRequestedCount = 1;
        std::optional<std::string> selectedFactionForTileTrade;
        std::optional<HexCoordinate> offeredBorderTile;
        std::optional<HexCoordinate> requestedBorderTile;
        std::optional<std::string> factionToDeclareWar;
        bool isShowingWarAlert = false;
        std::optional<std::string> actionFeedbackMessage;
    };
    const State& state() const { return state_; }
    bool isShowingWarAlert() const { return state_.isShowingWarAlert; }
    bool canDeclareWar() const { return state_.factionToDeclareWar.has_value(); }
    std::string warAlertMessage() const;

    // ---- What the sections show ----
    struct Overview {
        std::string playerName;
        std::string tickText;
        std::string neighborsText;
        std::int64_t tradeRoutes = 0;
        std::int64_t allies = 0;
        std::int64_t atWar = 0;
        std::string trustValue;
        std::string trustColorHex;
    };
    // A button of a faction card: `id` names its action ("declareWar", "makeAlly", "endAlliance", "sendHX",
    // "tradeRoute", "tradeTile").
    struct ActionButton {
        std::string id;
        std::string title;
        std::string symbol;
        std::string variant;
        std::string tint;  // empty for the variant's own
        bool operator==(const ActionButton&) const = default;
    };
    struct FactionCard {
        std::string id;
        std::string displayName;
        std::string colorHex;
        DiplomaticRelation relation = DiplomaticRelation::neutral;
        std::string avatarEmoji;
        diplomacy::RelationBadge badge;
        diplomacy::BorderTint border;
        AIArchetype archetype = AIArchetype::pragmaticMerchant;
        std::string archetypeText;
        std::string archetypeSummary;
        std::string hexChip;
        std::string karmaChip;
        std::string karmaColorHex;
        std::optional<std::string> routeChip;
        std::string routeChipTint;
        std::optional<std::string> sharedDefenseLine;
        // Empty while at war: the war notice stands in the first row instead.
        std::vector<ActionButton> firstRow;
        std::vector<ActionButton> secondRow;
        bool isHXDrawerOpen = false;
        bool isRouteDrawerOpen = false;
        bool isTileTradeDrawerOpen = false;
    };
    struct QuickAmountChip {
        std::int64_t amount = 0;
        std::string title;
        bool enabled = false;
        bool highlighted = false;
        bool operator==(const QuickAmountChip&) const = default;
    };
    struct HXDrawer {
        std::string factionID;
        std::string vaultText;
        bool isVaultFull = false;
        std::vector<QuickAmountChip> chips;
        std::int64_t amount = 1;
        std::int64_t stepperMaximum = 1;
        bool canDecrement = false;
        bool canIncrement = false;
        std::string amountText;
        std::string sendTitle;
        bool sendEnabled = false;
    };
    struct TileCard {
        HexCoordinate coordinate;
        std::string title;
        std::string hxText;
        std::string coordinateText;
        std::string resourcesText;  // empty without natural resources
        bool selected = false;
    };
    struct TileTradeDrawer {
        std::string factionID;
        std::string badgeText;
        // Only when no own tile can be offered; nothing else is shown then.
        std::optional<std::string> noTilesText;
        std::optional<std::string> previewSymbol;
        std::optional<std::string> previewText;
        std::vector<TileCard> ownTiles;
        std::vector<TileCard> partnerTiles;
        bool showsRequestPicker = false;
        bool isGiftSelected = true;
        std::string proposeTitle;
        bool proposeEnabled = false;
    };
    struct PendingTileTrade {
        std::string id;
        bool isIncoming = false;
        std::string title;
        std::string detail;
    };
    struct TradeRouteRow {
        std::string id;
        std::string symbol;
        std::string iconTint;
        std::string title;
        std::string detail;
        std::optional<std::string> scheduleLine;
        std::string scheduleTint;
        std::string badgeText;
        std::string badgeTint;
    };

    std::vector<PlayerState> discoveredFactions() const;
    Overview overview() const;
    std::vector<FactionCard> factionCards() const;
    FactionCard factionCard(const PlayerState& faction) const;
    std::optional<HXDrawer> hxDrawer() const;
    std::optional<std::string> routeDrawerText() const;
    std::optional<TileTradeDrawer> tileTradeDrawer() const;
    std::vector<PendingTileTrade> pendingTileTrades() const;
    std::vector<TradeRouteRow> tradeRouteRows() const;

    // ---- Actions ----
    // The content came on screen: a tile handed over for trade opens the first friendly neighbour's drawer.
    Q_INVOKABLE void contentAppeared();
    // "Done": the panel haptic; the screen then closes the sheet.
    Q_INVOKABLE void done();
    Q_INVOKABLE void requestWarDeclaration(const QString& factionID);
    Q_INVOKABLE void confirmWarDeclaration();
    Q_INVOKABLE void cancelWarDeclaration();
    void executeWarDeclaration(const std::string& targetID);
    Q_INVOKABLE void formCoalition(const QString& factionID);
    Q_INVOKABLE void breakPact(const QString& factionID);
    Q_INVOKABLE void toggleHXDrawer(const QString& factionID);
    Q_INVOKABLE void toggleRouteDrawer(const QString& factionID);
    Q_INVOKABLE void toggleTileTradeDrawer(const QString& factionID);
    // A faction card's button by its id (ActionButton::id).
    Q_INVOKABLE void pressFactionButton(const QString& buttonID, const QString& factionID);
    Q_INVOKABLE void chooseQuickAmount(int amount);
    // The drawer's stepper: one up or down from the amount shown, within 1 ... the largest amount.
    Q_INVOKABLE void stepSwapOfferedCount(int delta);
    // The HX drawer's send button: the amount it shows, to its faction.
    Q_INVOKABLE void sendHX();
    Q_INVOKABLE void openTradeRoute();
    Q_INVOKABLE void chooseOfferedTile(int q, int r);
    Q_INVOKABLE void chooseRequestedTile(int q, int r);
    Q_INVOKABLE void chooseGift();
    Q_INVOKABLE void proposeTileTrade();
    Q_INVOKABLE void acceptTileTrade(const QString& offerID);
    // "Decline" and "Cancel Offer": a refusal is dropped.
    Q_INVOKABLE void declineTileTrade(const QString& offerID);
    void setSwapOfferedCount(std::int64_t count);
    void showFeedback(const std::string& message);

signals:
    void diplomacyChanged();
    void selectedFactionForSwapChanged();
    void selectedFactionForRouteBuilderChanged();
    void selectedFactionForTileTradeChanged();
    void swapOfferedCountChanged();
    void isShowingWarAlertChanged();
    void canDeclareWarChanged();
    void warAlertMessageChanged();
    void actionFeedbackMessageChanged();
    void overviewChanged();
    void hxDrawerChanged();
    void routeDrawerTextChanged();
    void tileTradeDrawerChanged();
    void pendingTileTradesChanged();

private:
    QString qmlSelectedFactionForSwap() const;
    QString qmlSelectedFactionForRouteBuilder() const;
    QString qmlSelectedFactionForTileTrade() const;
    int qmlSwapOfferedCount() const { return static_cast<int>(state_.swapOfferedCount); }
    void qmlSetSwapOfferedCount(int count) { setSwapOfferedCount(count); }
    QString qmlWarAlertMessage() const { return QString::fromStdString(warAlertMessage()); }
    QString qmlActionFeedbackMessage() const;
    QVariantMap qmlOverview() const;
    QVariantList qmlFactionCards() const;
    QVariantMap qmlHXDrawer() const;
    QString qmlRouteDrawerText() const;
    QVariantMap qmlTileTradeDrawer() const;
    QVariantList qmlPendingTileTrades() const;
    QVariantList qmlTradeRouteRows() const;

    PlayerState localPlayer() const;
    const PlayerState* faction(const std::string& id) const;
    void playLightHaptic();
    // Runs a throwing diplomacy command; a refusal goes to the error banner. Answers whether it went through.
    template <typename Command>
    bool runShowingRefusal(Command&& command);
    void clearFeedbackIfStill(const std::string& message);
    // Closes the drawer `selection` names when it is this faction's, else opens it and closes every other one.
    // Answers whether it opened.
    bool toggleDrawer(std::optional<std::string>& selection, const std::string& factionID);

    void refreshRows();
    // The rows, then the dashboard's own state that moved since it was last told, then the figures read from
    // the world that moved.
    void tell();
    void tellOwnState();

    QPointer<DiplomacyPart> diplomacy_;
    KeyedListModel* factionModel_;
    KeyedListModel* routeModel_;
    State state_;
    // The own state as the screen was last told it.
    State toldState_;
    ToldProperties told_{this,
                         &DiplomacyDashboardPresenter::diplomacyChanged,
                         &DiplomacyDashboardPresenter::selectedFactionForSwapChanged,
                         &DiplomacyDashboardPresenter::selectedFactionForRouteBuilderChanged,
                         &DiplomacyDashboardPresenter::selectedFactionForTileTradeChanged,
                         &DiplomacyDashboardPresenter::swapOfferedCountChanged,
                         &DiplomacyDashboardPresenter::isShowingWarAlertChanged,
                         &DiplomacyDashboardPresenter::canDeclareWarChanged,
                         &DiplomacyDashboardPresenter::actionFeedbackMessageChanged};
    // Every feedback line schedules its own check; none is cancelled.
    std::vector<std::unique_ptr<Timer>> feedbackChecks_;
};

} // namespace tessavo
