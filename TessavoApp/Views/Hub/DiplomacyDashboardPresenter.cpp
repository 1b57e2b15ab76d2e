/*
 * Turns the world, as read through the diplomacy part, and the player's choices in state_ into
 * what the dashboard displays. Builder methods first produce plain structs with finished texts,
 * tints and enabled flags; the qml methods then convert these to variant maps and lists. A redrawn
 * world and a changed choice both arrive at tell(), which refreshes the two row models before it
 * signals properties. Nothing derived is stored, so each read reflects the world at that moment,
 * and without a part the builders give empty results.
 */
#include "Views/Hub/DiplomacyDashboardPresenter.h"

#include <algorithm>
#include <utility>

#include "Models/DiplomacyKarmaTier.h"
#include "Models/TerrainBiome.h"
#include "ViewModels/DiplomacyPart.h"
#include "ViewModels/KeyedListModel.h"
#include "ViewModels/QmlValues.h"
#include "ViewModels/ViewModelShared.h"

namespace tessavo {

namespace {

// A missing value and an empty text look the same to the screen.
QString textOrEmpty(const std::optional<std::string>& value) { return value ? QString::fromStdString(*value) : QString(); }

DiplomacyDashboardPresenter::ActionButton button(std::string id, std::string title, std::string symbol,
                                                 std::string variant, std::string tint) {
    return {std::move(id), std::move(title), std::move(symbol), std::move(variant), std::move(tint)};
}

// The keys are plain strings that the compiler cannot check against the QML side. The ID has to
// survive unchanged, since it is what pressFactionButton() compares.
QVariantList buttonList(const std::vector<DiplomacyDashboardPresenter::ActionButton>& buttons) {
    QVariantList list;
    for (const auto& b : buttons) {
        list.append(QVariantMap{{"id", toQmlText(b.id)},
                                {"title", toQmlText(b.title)},
                                {"symbol", toQmlText(b.symbol)},
                                {"variant", toQmlText(b.variant)},
                                {"tint", toQmlText(b.tint)}});
    }
    return list;
}

QVariantList tileCardList(const std::vector<DiplomacyDashboardPresenter::TileCard>& cards) {
    QVariantList list;
    for (const auto& card : cards) {
        // The coordinates travel as two separate numbers, the same form in which
        // chooseOfferedTile() and chooseRequestedTile() take them back.
        list.append(QVariantMap{{"q", static_cast<qint64>(card.coordinate.q)},
                                {"r", static_cast<qint64>(card.coordinate.r)},
                                {"title", toQmlText(card.title)},
                                {"hxText", toQmlText(card.hxText)},
                                {"coordinateText", toQmlText(card.coordinateText)},
                                {"resourcesText", toQmlText(card.resourcesText)},
                                {"selected", card.selected}});
    }
    return list;
}

} // namespace

// Both models are children of the presenter, so Qt deletes them with it. They are created once and
// afterwards only refilled, which keeps the model objects the same when the part changes.
DiplomacyDashboardPresenter::DiplomacyDashboardPresenter(QObject* parent)
    : QObject(parent), factionModel_(new KeyedListModel({"faction"}, this)),
      routeModel_(new KeyedListModel({"route"}, this)) {}

DiplomacyDashboardPresenter::~DiplomacyDashboardPresenter() = default;

void DiplomacyDashboardPresenter::setDiplomacy(DiplomacyPart* diplomacy) {
    // Setting the same part again must not connect its signals a second time.
    if (diplomacy == diplomacy_) return;
    // Drops every connection from the old part to this presenter, so its later redraws no longer
    // cause a refresh here.
    if (diplomacy_) disconnect(diplomacy_, nullptr, this, nullptr);
    diplomacy_ = diplomacy;
    if (diplomacy) {
        connect(diplomacy, &DiplomacyPart::worldRedrawn, this, &DiplomacyDashboardPresenter::tell);
        // When the part is destroyed only the two row models are refreshed; the property signals
        // of tell() are not sent.
        connect(diplomacy, &QObject::destroyed, this, &DiplomacyDashboardPresenter::refreshRows);
    }
    emit diplomacyChanged();
    tell();
}

// The one way out for changes, whether the world was redrawn or a command altered state_. Code
// that changes state_ without calling this leaves the screen with the old choice.
void DiplomacyDashboardPresenter::tell() {
    // The rows first, so that they are current when the view re-reads the rest.
    refreshRows();
    tellOwnState();
    told_.tell();
}

void DiplomacyDashboardPresenter::tellOwnState() {
    // The told copy is brought up to date before the first signal goes out. A handler that calls
    // back into tell() therefore compares with the present state and does not repeat the same
    // signals. Example: with swapOfferedCount going from 1 to 5, `before` holds 1 and `now` 5, so
    // one signal is sent; a second tell() finds 5 on both sides and sends none.
    const State before = std::exchange(toldState_, state_);
    const State& now = state_;
    if (before.selectedFactionForSwap != now.selectedFactionForSwap) emit selectedFactionForSwapChanged();
    if (before.selectedFactionForRouteBuilder != now.selectedFactionForRouteBuilder)
        emit selectedFactionForRouteBuilderChanged();
    if (before.selectedFactionForTileTrade != now.selectedFactionForTileTrade) emit selectedFactionForTileTradeChanged();
    if (before.swapOfferedCount != now.swapOfferedCount) emit swapOfferedCountChanged();
    if (before.isShowingWarAlert != now.isShowingWarAlert) emit isShowingWarAlertChanged();
    // Only the presence of a target counts. Going from one target straight to another sends
    // nothing.
    if (before.factionToDeclareWar.has_value() != now.factionToDeclareWar.has_value()) emit canDeclareWarChanged();
    if (before.actionFeedbackMessage != now.actionFeedbackMessage) emit actionFeedbackMessageChanged();
}

void DiplomacyDashboardPresenter::refreshRows() {
    // The key named here is the "id" entry that qmlFactionCards() and qmlTradeRouteRows() put into
    // each map, so the spelling must match in all three places.
    factionModel_->applyEntries(qmlFactionCards(), QStringLiteral("id"));
    routeModel_->applyEntries(qmlTradeRouteRows(), QStringLiteral("id"));
}

// Without a part this is a default PlayerState and not an error, so callers need no check of their
// own.
PlayerState DiplomacyDashboardPresenter::localPlayer() const {
    return diplomacy_ ? diplomacy_->localPlayer() : PlayerState{};
}

// Null when there is no part or the world does not know the ID. A non-null answer thus also proves
// that diplomacy_ is set, which the drawer builders rely on. The player belongs to the world: look
// it up again after a command instead of keeping the pointer.
const PlayerState* DiplomacyDashboardPresenter::faction(const std::string& id) const {
    return diplomacy_ ? diplomacy_->world().player(id) : nullptr;
}

void DiplomacyDashboardPresenter::playLightHaptic() {
    if (diplomacy_) diplomacy_->playLightHaptic();
}

// ---- Faction list and overview ------------------------------------------------------------------------------

std::vector<PlayerState> DiplomacyDashboardPresenter::discoveredFactions() const {
    if (!diplomacy_) return {};
    return diplomacy::discoveredFactions(diplomacy_->world(), localPlayer());
}

DiplomacyDashboardPresenter::Overview DiplomacyDashboardPresenter::overview() const {
    // Counts come from two ranges: neighbors, allies and wars cover the discovered factions only,
    // while tradeRoutes counts all routes the world lists. With three discovered factions, one
    // coalition ally, one hostile and one neutral, the result is "3 Neighbors", one ally and one
    // war.
    Overview overview;
    if (!diplomacy_) return overview;
    const WorldReads& world = diplomacy_->world();
    const PlayerState local = localPlayer();
    const auto factions = discoveredFactions();
    overview.playerName = local.displayName;
    overview.tickText = "Tick " + std::to_string(world.currentTurn());
    overview.neighborsText = std::to_string(factions.size()) + " Neighbors";
    overview.tradeRoutes = static_cast<std::int64_t>(world.tradeRoutes().size());
    for (const auto& faction : factions) {
        const auto relation = world.diplomaticRelation(faction.id);
        // Relations other than these two add to neither count, only to the number of neighbors.
        if (relation == DiplomaticRelation::coalitionAlly) ++overview.allies;
        if (relation == DiplomaticRelation::hostile) ++overview.atWar;
    }
    overview.trustValue = diplomacy::trustValue(local);
    overview.trustColorHex = std::string(colorHex(local.diplomacyKarmaTier()));
    return overview;
}

// ---- Faction cards ------------------------------------------------------------------------------------------

std::vector<DiplomacyDashboardPresenter::FactionCard> DiplomacyDashboardPresenter::factionCards() const {
    // The cards keep the order in which discoveredFactions() lists the factions.
    std::vector<FactionCard> cards;
    for (const auto& faction : discoveredFactions()) cards.push_back(factionCard(faction));
    return cards;
}

// Builds one card from the faction's record and its relation to the local player. The parameter
// hides the lookup method of the same name, so `faction` here is the record passed in.
DiplomacyDashboardPresenter::FactionCard DiplomacyDashboardPresenter::factionCard(const PlayerState& faction) const {
    FactionCard card;
    if (!diplomacy_) return card;
    const WorldReads& world = diplomacy_->world();
    card.id = faction.id;
    card.displayName = faction.displayName;
    card.colorHex = faction.factionColorHex;
    card.relation = world.diplomaticRelation(faction.id);
    card.avatarEmoji = diplomacy::avatarEmoji(card.relation);
    card.badge = diplomacy::relationBadge(card.relation);
    card.border = diplomacy::cardBorder(card.relation);
    card.archetype = diplomacy::archetypeFor(faction.id);
    card.archetypeText = std::string(badgeEmoji(card.archetype)) + " " + std::string(displayName(card.archetype));
    card.archetypeSummary = std::string(summary(card.archetype));
    card.hexChip = std::to_string(world.ownedTileCount(faction.id)) + " Hexes";
    card.karmaChip = diplomacy::karmaChipText(faction);
    card.karmaColorHex = std::string(colorHex(faction.diplomacyKarmaTier()));
    // A card has room for one route, so it shows the first one found with this partner.
    // tradeRouteRows() lists them all.
    const auto route = diplomacy::firstRouteWithPartner(world, faction.id);
    if (route) {
        card.routeChip = diplomacy::routeChipText(*route);
        // Gold for paused and emerald for running, the same pair that tradeRouteRows() uses, so
        // that card and list agree.
        card.routeChipTint = isPaused(route->status) ? "sovereignGold" : "strideEmerald";
    }
    card.sharedDefenseLine = diplomacy::sharedDefenseLine(card.relation);

    // An empty selection equals no faction, so with nothing selected all three flags are false.
    const auto is = [&](const std::optional<std::string>& selection) { return selection == faction.id; };
    card.isHXDrawerOpen = is(state_.selectedFactionForSwap);
    card.isRouteDrawerOpen = is(state_.selectedFactionForRouteBuilder);
    card.isTileTradeDrawerOpen = is(state_.selectedFactionForTileTrade);
    // A hostile faction gets no buttons at all: both rows stay empty, which leaves no way to
    // trade, send HX or make an alliance from its card. The texts and drawer flags above are
    // already filled in.
    if (card.relation == DiplomaticRelation::hostile) return card;

    card.firstRow.push_back(button("declareWar", "Declare War ⚔️", "flag.2.crossed.fill", "destructive", ""));
    // A neutral faction can be made an ally. Whatever other relation remains here, hostile being
    // handled above, offers to end it, which pressFactionButton() sends to breakPact().
    if (card.relation == DiplomaticRelation::neutral)
        card.firstRow.push_back(button("makeAlly", "Make Ally 🛡️", "shield.lefthalf.filled", "secondary", "diplomaticTeal"));
    else
        card.firstRow.push_back(button("endAlliance", "End Alliance", "", "ghost", ""));
    // The title turns to "Close" while the drawer is open, because a second press on the same
    // button closes it.
    card.secondRow.push_back(button("sendHX", card.isHXDrawerOpen ? "Close" : "Send HX", "paperplane.fill", "secondary",
                                    "sovereignGold"));
    // "Close" takes precedence over the route. With an existing route the title is "Edit Route"
    // while the drawer is shut and "Close" while it is open; without a route it starts as "Trade
    // Route".
    card.secondRow.push_back(button("tradeRoute",
                                    card.isRouteDrawerOpen ? "Close" : (route ? "Edit Route" : "Trade Route"),
                                    "tram.fill", "secondary", "strideEmerald"));
    card.secondRow.push_back(button("tradeTile", card.isTileTradeDrawerOpen ? "Close" : "Trade Tile", "hexagon.fill",
                                    "secondary", "diplomaticTeal"));
    return card;
}

// ---- Drawers ------------------------------------------------------------------------------------------------

std::optional<DiplomacyDashboardPresenter::HXDrawer> DiplomacyDashboardPresenter::hxDrawer() const {
    // Describes the open send drawer, or nothing if none is open. It is recomputed at every read,
    // and stepSwapOfferedCount() and sendHX() use it as well, so the limits on the buttons and
    // those in the commands come from the same numbers.
    if (!state_.selectedFactionForSwap) return std::nullopt;
    const PlayerState* recipient = faction(*state_.selectedFactionForSwap);
    // Also covers a missing part, for which faction() answers null. The direct use of diplomacy_
    // below depends on this return.
    if (!recipient) return std::nullopt;
    const auto bounds =
        diplomacy::hxTransferBounds(localPlayer().hxBalance, diplomacy_->world().maxReserveHXCapacity(recipient->id),
                                    recipient->hxBalance, state_.swapOfferedCount);
    HXDrawer drawer;
    drawer.factionID = recipient->id;
    drawer.vaultText =
        "Vault: " + std::to_string(recipient->hxBalance) + "/" + std::to_string(bounds.capacity) + " HX";
    drawer.isVaultFull = bounds.headroom == 0;
    // A quick amount can be chosen only if it fits into the recipient's vault and the local player
    // can pay it. A chip of 5 with headroom 10 and an own balance of 4 is disabled. Highlighting
    // is independent of that and follows the current amount.
    for (const auto amount : diplomacy::quickHXAmounts) {
        drawer.chips.push_back({amount, "⬡" + std::to_string(amount),
                                bounds.headroom >= amount && bounds.ownBalance >= amount, amount == bounds.amount});
    }
    drawer.amount = bounds.amount;
    drawer.stepperMaximum = bounds.largestAmount;
    // The two flags describe the range 1 to largestAmount, the same one stepSwapOfferedCount()
    // clamps to. At amount 1 only an increase is possible, and at the largest amount only a
    // decrease.
    drawer.canDecrement = bounds.amount > 1;
    drawer.canIncrement = bounds.amount < bounds.largestAmount;
    drawer.amountText = "Amount: ⬡" + std::to_string(bounds.amount) + " HX";
    // With no headroom the button explains why it is disabled instead of naming an amount.
    drawer.sendTitle = bounds.headroom > 0
                           ? "Send ⬡" + std::to_string(bounds.amount) + " HX to " + recipient->displayName
                           : std::string("Recipient Vault Full");
    // sendHX() tests this flag again, so it guards the command as well as the button.
    drawer.sendEnabled = bounds.ownBalance >= bounds.amount && bounds.headroom > 0;
    return drawer;
}

std::optional<std::string> DiplomacyDashboardPresenter::routeDrawerText() const {
    if (!state_.selectedFactionForRouteBuilder) return std::nullopt;
    const PlayerState* partner = faction(*state_.selectedFactionForRouteBuilder);
    // A partner the world no longer knows closes the drawer for the screen, although the selection
    // in state_ remains.
    if (!partner) return std::nullopt;
    return "Links your Home Base or Market directly to " + partner->displayName +
           " with a 3D supply caravan, granting both factions +1 Reserve HX/m while peace holds.";
}

std::optional<DiplomacyDashboardPresenter::TileTradeDrawer> DiplomacyDashboardPresenter::tileTradeDrawer() const {
    if (!state_.selectedFactionForTileTrade) return std::nullopt;
    const PlayerState* partner = faction(*state_.selectedFactionForTileTrade);
    if (!partner) return std::nullopt;
    // The order of the arguments matters: owner first, then the neighbor. The first call finds the
    // local player's tiles to offer, and the second, with the two swapped, finds the partner's
    // tiles to request.
    const auto own = diplomacy_->eligibleTradeableTiles(localID, partner->id);
    const auto theirs = diplomacy_->eligibleTradeableTiles(partner->id, localID);

    TileTradeDrawer drawer;
    drawer.factionID = partner->id;
    drawer.badgeText = std::to_string(own.size()) + " Border Hexes";
    // With nothing to offer, the drawer still opens but carries only the badge "0 Border Hexes"
    // and this explanation. The remaining fields keep their defaults, and the screen tells the
    // case by noTilesText being set.
    if (own.empty()) {
        drawer.noTilesText = "No non-Home-Base owned hexes currently share a border with " + partner->displayName +
                             ". Expand adjacent to trade tiles.";
        return drawer;
    }
    // Used for both sides, so offered and requested tiles look alike. A tile without natural
    // resources gets an empty text, not the summary of an empty bundle.
    const auto card = [](const HexTile& tile, bool selected) {
        return TileCard{tile.coordinate,
                        diplomacy::tileCardTitle(tile),
                        "⬡" + std::to_string(tile.hx),
                        tile.coordinate.description(),
                        tile.naturalResources.isEmpty() ? std::string() : tile.naturalResources.summaryText(),
                        selected};
    };
    // The choice is an optional: while it is empty it matches no coordinate and no card is marked
    // as selected.
    for (const auto& tile : own) drawer.ownTiles.push_back(card(tile, state_.offeredBorderTile == tile.coordinate));
    for (const auto& tile : theirs)
        drawer.partnerTiles.push_back(card(tile, state_.requestedBorderTile == tile.coordinate));
    // The picker makes sense only if the partner has a tile to give. Otherwise the trade remains a
    // one-sided transfer.
    drawer.showsRequestPicker = !theirs.empty();
    drawer.isGiftSelected = !state_.requestedBorderTile.has_value();

    // The preview needs an offered tile. With a requested one as well it reads as a swap of two
    // tiles; without one it is a transfer that names the offered tile's HX and the partner. If no
    // tile is offered, both preview fields stay unset.
    if (state_.offeredBorderTile) {
        const HexTile offered = diplomacy_->tile(*state_.offeredBorderTile);
        const std::string offeredText =
            std::string(shortName(offered.biome)) + " " + offered.coordinate.description();
        if (state_.requestedBorderTile) {
            const HexTile requested = diplomacy_->tile(*state_.requestedBorderTile);
            drawer.previewSymbol = "arrow.left.arrow.right.square.fill";
            drawer.previewText = "Swap " + offeredText + " ⇄ " + std::string(shortName(requested.biome)) + " " +
                                 requested.coordinate.description();
        } else {
            drawer.previewSymbol = "arrow.right.square.fill";
            drawer.previewText =
                "Transfer " + offeredText + " (⬡" + std::to_string(offered.hx) + ") → " + partner->displayName;
        }
    }
    // The title depends on the requested tile alone and enabling on the offered one alone. A
    // drawer without an offered tile thus shows a title on a disabled button.
    drawer.proposeTitle = state_.requestedBorderTile ? "Propose Tile Swap 📜" : "Propose Tile Transfer 📜";
    drawer.proposeEnabled = state_.offeredBorderTile.has_value();
    return drawer;
}

// ---- Pending tile trades and routes -------------------------------------------------------------------------

std::vector<DiplomacyDashboardPresenter::PendingTileTrade> DiplomacyDashboardPresenter::pendingTileTrades() const {
    std::vector<PendingTileTrade> trades;
    if (!diplomacy_) return trades;
    const WorldReads& world = diplomacy_->world();
    for (const auto& offer : world.tileTradeOffers()) {
        // Answered offers remain out of the list, as do those between two other factions.
        if (offer.status != TileTradeOfferStatus::pending) continue;
        if (offer.proposerID != localID && offer.recipientID != localID) continue;
        PendingTileTrade trade;
        trade.id = offer.id;
        // The direction decides both wording and name. If the local player is the recipient, the
        // title is "Incoming Offer from" plus the proposer's name; otherwise it is "Sent Offer to"
        // plus the recipient's.
        trade.isIncoming = offer.recipientID == localID;
        const std::string name = world.playerDisplayName(trade.isIncoming ? offer.proposerID : offer.recipientID);
        trade.title = trade.isIncoming ? "Incoming Offer from " + name : "Sent Offer to " + name;
        trade.detail = "Offered: ⬡" + offer.offeredCoordinate.description();
        // A gift requests no tile, so its detail ends after the offered coordinate.
        if (offer.requestedCoordinate) trade.detail += " ↔ Requested: ⬡" + offer.requestedCoordinate->description();
        trades.push_back(std::move(trade));
    }
    return trades;
}

std::vector<DiplomacyDashboardPresenter::TradeRouteRow> DiplomacyDashboardPresenter::tradeRouteRows() const {
    std::vector<TradeRouteRow> rows;
    if (!diplomacy_) return rows;
    const WorldReads& world = diplomacy_->world();
    for (const auto& route : world.tradeRoutes()) {
        // May be null for a partner the world does not know. The title then falls back to the
        // partner's ID.
        const PlayerState* partner = world.player(route.partnerFactionId);
        // Goods in either direction are enough. They decide the symbol and whether the row has a
        // schedule line.
        const bool carriesGoods = !route.offeredResources.isEmpty() || !route.requestedResources.isEmpty();
        const bool paused = isPaused(route.status);
        const std::string label(displayName(route.status));
        TradeRouteRow row;
        row.id = route.id;
        row.symbol = carriesGoods ? "tram.fill" : "cart.fill";
        row.iconTint = paused ? "sovereignGold" : "strideEmerald";
        row.title = "Route to " + (partner ? partner->displayName : route.partnerFactionId);
        row.detail = route.sourceCoordinate.description() + " ➔ " + route.destinationCoordinate.description() +
                     " • Turns: " + std::to_string(route.turnsActive) + " • Cycles: " +
                     std::to_string(route.cyclesCompleted);
        // Left unset for a route without goods, which reaches the screen as an empty text.
        if (carriesGoods) row.scheduleLine = route.scheduleSummaryText() + " • " + label;
        row.scheduleTint = paused ? "sovereignGold" : "electricCyanText";
        // A paused route shows its status in place of the yield. A route that is not paused and
        // has a yieldBonus of 2 reads "+2 HX/turn".
        row.badgeText = paused ? label : "+" + std::to_string(route.yieldBonus) + " HX/turn";
        row.badgeTint = paused ? "sovereignGold" : "strideEmerald";
        rows.push_back(std::move(row));
    }
    return rows;
}

// ---- For the screen -----------------------------------------------------------------------------------------

QString DiplomacyDashboardPresenter::qmlSelectedFactionForSwap() const { return textOrEmpty(state_.selectedFactionForSwap); }
// An empty text means that no drawer of this kind is open.
QString DiplomacyDashboardPresenter::qmlSelectedFactionForRouteBuilder() const {
    return textOrEmpty(state_.selectedFactionForRouteBuilder);
}
QString DiplomacyDashboardPresenter::qmlSelectedFactionForTileTrade() const {
    return textOrEmpty(state_.selectedFactionForTileTrade);
}
QString DiplomacyDashboardPresenter::qmlActionFeedbackMessage() const { return textOrEmpty(state_.actionFeedbackMessage); }

QVariantMap DiplomacyDashboardPresenter::qmlOverview() const {
    const auto o = overview();
    // The three counts are handed over as text, ready for display; a view that wants to calculate
    // with them must convert them first.
    return {{"playerName", toQmlText(o.playerName)},         {"tickText", toQmlText(o.tickText)},
            {"neighborsText", toQmlText(o.neighborsText)},   {"tradeRoutes", QString::number(o.tradeRoutes)},
            {"allies", QString::number(o.allies)},      {"atWar", QString::number(o.atWar)},
            {"trustValue", toQmlText(o.trustValue)},         {"trustColorHex", toQmlText(o.trustColorHex)}};
}

QVariantList DiplomacyDashboardPresenter::qmlFactionCards() const {
    QVariantList list;
    for (const auto& c : factionCards()) {
        // Optional lines such as the route chip arrive as empty texts, so the keys are present on
        // every card. The relation itself is reduced to isHostile plus its badge and border.
        list.append(QVariantMap{{"id", toQmlText(c.id)},
                                {"displayName", toQmlText(c.displayName)},
                                {"colorHex", toQmlText(c.colorHex)},
                                {"avatarEmoji", toQmlText(c.avatarEmoji)},
                                {"relationText", toQmlText(c.badge.text)},
                                {"relationEmoji", toQmlText(c.badge.emoji)},
                                {"relationTint", toQmlText(c.badge.tint)},
                                {"borderTint", toQmlText(c.border.tint)},
                                {"borderOpacity", c.border.opacity},
                                {"archetypeText", toQmlText(c.archetypeText)},
                                {"archetypeSummary", toQmlText(c.archetypeSummary)},
                                {"hexChip", toQmlText(c.hexChip)},
                                {"karmaChip", toQmlText(c.karmaChip)},
                                {"karmaColorHex", toQmlText(c.karmaColorHex)},
                                {"routeChip", textOrEmpty(c.routeChip)},
                                {"routeChipTint", toQmlText(c.routeChipTint)},
                                {"sharedDefenseLine", textOrEmpty(c.sharedDefenseLine)},
                                {"isHostile", c.relation == DiplomaticRelation::hostile},
                                {"firstRow", buttonList(c.firstRow)},
                                {"secondRow", buttonList(c.secondRow)},
                                {"isHXDrawerOpen", c.isHXDrawerOpen},
                                {"isRouteDrawerOpen", c.isRouteDrawerOpen},
                                {"isTileTradeDrawerOpen", c.isTileTradeDrawerOpen}});
    }
    return list;
}

QVariantMap DiplomacyDashboardPresenter::qmlHXDrawer() const {
    const auto drawer = hxDrawer();
    // No open drawer gives an empty map. In QML that is still an object and counts as true, so the
    // view has to test a field such as factionID.
    if (!drawer) return {};
    QVariantList chips;
    for (const auto& chip : drawer->chips) {
        // The cast picks a type for which QVariant has a constructor. On some platforms
        // std::int64_t is `long`, which has none and would be ambiguous.
        chips.append(QVariantMap{{"amount", static_cast<qint64>(chip.amount)},
                                 {"title", toQmlText(chip.title)},
                                 {"enabled", chip.enabled},
                                 {"highlighted", chip.highlighted}});
    }
    return {{"factionID", toQmlText(drawer->factionID)},
            {"vaultText", toQmlText(drawer->vaultText)},
            {"isVaultFull", drawer->isVaultFull},
            {"chips", chips},
            {"amount", static_cast<qint64>(drawer->amount)},
            {"stepperMaximum", static_cast<qint64>(drawer->stepperMaximum)},
            {"canDecrement", drawer->canDecrement},
            {"canIncrement", drawer->canIncrement},
            {"amountText", toQmlText(drawer->amountText)},
            {"sendTitle", toQmlText(drawer->sendTitle)},
            {"sendEnabled", drawer->sendEnabled}};
}

QString DiplomacyDashboardPresenter::qmlRouteDrawerText() const { return textOrEmpty(routeDrawerText()); }

QVariantMap DiplomacyDashboardPresenter::qmlTileTradeDrawer() const {
    const auto drawer = tileTradeDrawer();
    if (!drawer) return {};
    // hasOwnTiles is not a field of the drawer but follows from noTilesText being unset, so that
    // text must be set only when there is nothing to offer.
    return {{"factionID", toQmlText(drawer->factionID)},
            {"badgeText", toQmlText(drawer->badgeText)},
            {"hasOwnTiles", !drawer->noTilesText.has_value()},
            {"noTilesText", textOrEmpty(drawer->noTilesText)},
            {"previewSymbol", textOrEmpty(drawer->previewSymbol)},
            {"previewText", textOrEmpty(drawer->previewText)},
            {"ownTiles", tileCardList(drawer->ownTiles)},
            {"partnerTiles", tileCardList(drawer->partnerTiles)},
            {"showsRequestPicker", drawer->showsRequestPicker},
            {"isGiftSelected", drawer->isGiftSelected},
            {"proposeTitle", toQmlText(drawer->proposeTitle)},
            {"proposeEnabled", drawer->proposeEnabled}};
}

QVariantList DiplomacyDashboardPresenter::qmlPendingTileTrades() const {
    QVariantList list;
    for (const auto& trade : pendingTileTrades()) {
        // The ID is what acceptTileTrade() and declineTileTrade() expect back from the view.
        list.append(QVariantMap{{"id", toQmlText(trade.id)},
                                {"isIncoming", trade.isIncoming},
                                {"title", toQmlText(trade.title)},
                                {"detail", toQmlText(trade.detail)}});
    }
    return list;
}

QVariantList DiplomacyDashboardPresenter::qmlTradeRouteRows() const {
    QVariantList list;
    // Feeds routeModel_ through refreshRows(), where the "id" entry serves as the row's key.
    for (const auto& row : tradeRouteRows()) {
        list.append(QVariantMap{{"id", toQmlText(row.id)},
                                {"symbol", toQmlText(row.symbol)},
                                {"iconTint", toQmlText(row.iconTint)},
                                {"title", toQmlText(row.title)},
                                {"detail", toQmlText(row.detail)},
                                {"scheduleLine", textOrEmpty(row.scheduleLine)},
                                {"scheduleTint", toQmlText(row.scheduleTint)},
                                {"badgeText", toQmlText(row.badgeText)},
                                {"badgeTint", toQmlText(row.badgeTint)}});
    }
    return list;
}

} // namespace tessavo
