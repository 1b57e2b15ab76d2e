#include "Views/Hub/InboxFeedPresenter.h"

#include "Models/ResourceType.h"
#include "ViewModels/GameFeedback.h"
#include "ViewModels/GameViewModel.h"
#include "ViewModels/KeyedListModel.h"
#include "Views/Hub/InboxFeedRules.h"
#include "ViewModels/ViewModelShared.h"

#include <algorithm>

namespace tessavo {

namespace {

using namespace inboxfeed;

QString qs(const std::string& text) { return QString::fromStdString(text); }

QVariant optionalText(const std::optional<std::string>& text) { return text ? QVariant(qs(*text)) : QVariant(); }

QVariantList resourceEntries(const ResourceBundle& bundle) {
    QVariantList list;
    for (const auto& [emojiText, amount] : resourceRowEntries(bundle))
        list.append(QVariantMap{{"emoji", qs(emojiText)}, {"amount", QString::number(amount)}});
    return list;
}

InboxFeedFilter filterFrom(const QString& raw) {
    return fromRawValue<InboxFeedFilter>(raw.toStdString()).value_or(InboxFeedFilter::all);
}

std::optional<ResourceType> resourceFrom(const QString& raw) { return fromRawValue<ResourceType>(raw.toStdString()); }

} // namespace

InboxFeedPresenter::InboxFeedPresenter(QObject* parent)
    : QObject(parent),
      cardModel_(new KeyedListModel({"card", "editor"}, this)),
      activeFilter_(qs(std::string(rawValue(InboxFeedFilter::all)))),
      counterOfferedType_(qs(std::string(rawValue(ResourceType::wood)))),
      counterRequestedType_(qs(std::string(rawValue(ResourceType::stone)))) {}

void InboxFeedPresenter::setViewModel(GameViewModel* viewModel) {
    if (viewModel_ == viewModel) return;
    if (viewModel_) {
        disconnect(viewModel_, nullptr, this, nullptr);
        disconnect(&viewModel_->inbox(), nullptr, this, nullptr);
    }
    viewModel_ = viewModel;
    if (viewModel_) {
        // Every published change that reaches the feed redraws it.
        for (auto signal : {&InboxPart::inboxItemsChanged, &InboxPart::unreadInboxCountChanged})
            connect(&viewModel_->inbox(), signal, this, &InboxFeedPresenter::refresh);
        for (auto signal : {&GameViewModel::stateVersionChanged, &GameViewModel::localPlayerChanged})
            connect(viewModel_, signal, this, &InboxFeedPresenter::refresh);
        // The rows outlive a view model that goes first: empty them as its reads would be.
        connect(viewModel_, &QObject::destroyed, this, &InboxFeedPresenter::refresh);
    }
    emit viewModelChanged();
    refresh();
}

void InboxFeedPresenter::refresh() {
    refreshCards();
    emit changed();
}

// ---- Pills and header ---------------------------------------------------------------------------------------

QVariantList InboxFeedPresenter::filters() const {
    QVariantList list;
    if (!viewModel_) return list;
    const auto& items = viewModel_->inbox().inboxItems();
    for (const auto filter : visibleFilters(items)) {
        const QString id = qs(std::string(rawValue(filter)));
        list.append(QVariantMap{{"id", id},
                                {"title", id},
                                {"count", static_cast<qint64>(countForFilter(filter, items))},
                                {"selected", id == activeFilter_}});
    }
    return list;
}

QString InboxFeedPresenter::headerText() const {
    if (!viewModel_) return {};
    const auto filter = filterFrom(activeFilter_);
    const auto& items = viewModel_->inbox().inboxItems();
    const auto shown = std::count_if(items.begin(), items.end(), [&](const InboxItem& item) { return matches(filter, item); });
    return qs(inboxfeed::headerText(viewModel_->inbox().unreadInboxCount(), shown));
}

bool InboxFeedPresenter::hasUnread() const { return viewModel_ && viewModel_->inbox().unreadInboxCount() >= 1; }

bool InboxFeedPresenter::showsClear() const { return viewModel_ && !viewModel_->inbox().inboxItems().empty(); }

// ---- Cards --------------------------------------------------------------------------------------------------

std::vector<std::pair<QString, QVariantMap>> InboxFeedPresenter::shownCards() const {
    std::vector<std::pair<QString, QVariantMap>> shown;
    if (!viewModel_) return shown;
    const auto filter = filterFrom(activeFilter_);
    for (const auto& item : viewModel_->inbox().inboxItems())
        if (matches(filter, item)) shown.emplace_back(qs(item.id.uuidString()), cardFor(item));
    return shown;
}

QVariantList InboxFeedPresenter::cards() const {
    QVariantList list;
    for (auto& [id, card] : shownCards()) list.append(card);
    return list;
}

void InboxFeedPresenter::refreshCards() {
    std::vector<KeyedListModel::Row> rows;
    for (auto& [id, card] : shownCards()) rows.push_back({id, {std::move(card), editorFor(id)}});
    cardModel_->apply(std::move(rows));
}

void InboxFeedPresenter::refreshCardsOf(std::initializer_list<QString> itemIDs) {
    for (const QString& id : itemIDs) {
        if (id.isEmpty() || cardModel_->indexOf(id) < 0) continue;
        if (const InboxItem* item = findItem(id)) cardModel_->update({id, {cardFor(*item), editorFor(id)}});
    }
}

QVariantMap InboxFeedPresenter::editorFor(const QString& itemID) const {
    if (itemID != counteringItemID_) return {};
    return {{"offeredType", counterOfferedType_},
            {"offeredCount", counterOfferedCount_},
            {"requestedType", counterRequestedType_},
            {"requestedCount", counterRequestedCount_}};
}

QVariantMap InboxFeedPresenter::cardFor(const InboxItem& item) const {
    auto& engine = viewModel_->engine();
    const Date now = viewModel_->now();
    QVariantMap card{
        {"id", qs(item.id.uuidString())},
        {"categoryText", qs(categoryBadgeText(item.category))},
        {"categoryEmoji", qs(emoji(item.category))},
        {"severityColor", qs(colorHex(item.severity))},
        {"isRead", item.isRead},
        {"timeText", qs(item.relativeTimeText(*viewModel_->environment().clock))},
        {"title", qs(item.title)},
        {"subtitle", qs(item.subtitle)},
        {"kind", item.payload ? qs(std::string(item.payload->kind())) : QString()},
        {"flyText", item.targetCoordinate ? qs(flyToHexText(*item.targetCoordinate)) : QString()},
    };
    if (!item.payload) return card;

    if (const auto* combat = std::get_if<InboxPayload::Combat>(&*item.payload)) {
        const auto& resolution = combat->resolution;
        const auto texts = combatCardTexts(resolution.attackScore, resolution.defenseScore, resolution.attackerWon,
                                           resolution.resourcesCaptured);
        card.insert({{"attackText", qs(texts.attackText)},
                     {"defenseText", qs(texts.defenseText)},
                     {"outcomeText", qs(texts.outcomeText)},
                     {"outcomeTint", qs(texts.outcomeTint)},
                     {"showsLoot", texts.showsLoot},
                     {"loot", resourceEntries(resolution.resourcesCaptured)}});
    } else if (const auto* summary = std::get_if<InboxPayload::OfflineTurnSummary>(&*item.payload)) {
        const auto texts = turnSummaryTexts(summary->turnsPassed, summary->reserveHXGained, summary->affectedTilesCount);
        card.insert({{"processedText", qs(texts.processed)},
                     {"reserveText", qs(texts.reserve)},
                     {"harvestedText", qs(texts.harvested)}});
    } else if (std::holds_alternative<InboxPayload::PactProposal>(*item.payload)) {
        const auto state = pactCardState(item.answer);
        card.insert({{"answerText", optionalText(state.answerText)},
                     {"signEnabled", state.signEnabled},
                     {"declineEnabled", state.declineEnabled}});
    } else if (const auto* trade = std::get_if<InboxPayload::TradeProposal>(&*item.payload)) {
        const auto state = tradeCardState(*trade, item.answer, engine.resources(localID), now);
        card.insert({{"exchangeText", qs(exchangeText(trade->offered, trade->requested))},
                     {"offered", resourceEntries(trade->offered)},
                     {"requested", resourceEntries(trade->requested)},
                     {"expired", state.expired},
                     {"expirySymbol", qs(state.expirySymbol)},
                     {"expiryText", qs(state.expiryText)},
                     {"needText", optionalText(state.needText)},
                     {"answerText", optionalText(state.answerText)},
                     {"acceptEnabled", state.acceptEnabled},
                     {"counterEnabled", state.counterEnabled},
                     {"declineEnabled", state.declineEnabled},
                     {"isCountering", counteringItemID_ == qs(item.id.uuidString())}});
    } else if (const auto* tileTrade = std::get_if<InboxPayload::TileTradeProposal>(&*item.payload)) {
        const auto& offer = tileTrade->offer;
        TileTradeOfferStatus live = offer.status;
        for (const auto& held : engine.tileTradeOffers()) {
            if (held.id == offer.id) {
                live = held.status;
                break;
            }
        }
        std::optional<HexTile> requested;
        if (offer.requestedCoordinate) requested = engine.tile(*offer.requestedCoordinate);
        const auto state = tileTradeCardState(offer, live, engine.tile(offer.offeredCoordinate), requested,
                                              engine.resources(localID), item.answer);
        card.insert({{"tileSymbol", qs(state.symbol)},
                     {"tileTitle", qs(state.title)},
                     {"tileBadge", qs(state.badge)},
                     {"receiveLine", qs(state.receiveLine)},
                     {"receiveCoordinate", qs(state.receiveCoordinate)},
                     {"receiveResources", optionalText(state.receiveResources)},
                     {"showsTransfer", state.showsTransferPanel},
                     {"transferLine", optionalText(state.transferLine)},
                     {"transferCoordinate", optionalText(state.transferCoordinate)},
                     {"transferResources", optionalText(state.transferResources)},
                     {"showsActions", state.showsActions},
                     {"acceptEnabled", state.acceptEnabled}});
    }
    return card;
}

const InboxItem* InboxFeedPresenter::findItem(const QString& itemID) const {
    if (!viewModel_) return nullptr;
    const auto id = UUID::parse(itemID.toStdString());
    if (!id) return nullptr;
    for (const auto& item : viewModel_->inbox().inboxItems())
        if (item.id == *id) return &item;
    return nullptr;
}

// ---- Commands -----------------------------------------------------------------------------------------------

void InboxFeedPresenter::chooseFilter(const QString& filter) {
    if (!viewModel_) return;
    activeFilter_ = qs(std::string(rawValue(filterFrom(filter))));
    refresh();
    viewModel_->feedback().perform(FeedbackCue::genericHaptic);
}

void InboxFeedPresenter::clearAll() {
    if (viewModel_) viewModel_->inbox().clearAllInboxItems();
}

void InboxFeedPresenter::flyToHex(const QString& itemID) {
    const InboxItem* item = findItem(itemID);
    if (!item || !item->targetCoordinate) return;
    const HexCoordinate target = *item->targetCoordinate;
    viewModel_->inbox().markInboxItemAsRead(item->id);
    viewModel_->camera().flyCamera(target);
    emit dismissRequested();
}

void InboxFeedPresenter::accept(const QString& itemID) {
    if (const InboxItem* item = findItem(itemID)) viewModel_->inbox().acceptTradeOffer(InboxItem(*item));
}

void InboxFeedPresenter::decline(const QString& itemID) {
    if (const InboxItem* item = findItem(itemID)) viewModel_->inbox().declineTradeOffer(InboxItem(*item));
}

void InboxFeedPresenter::setCounteringItem(const QString& itemID) {
    const QString before = counteringItemID_;
    counteringItemID_ = itemID;
    refreshCardsOf({before, itemID});
    emit counterChanged();
}

void InboxFeedPresenter::toggleCounter(const QString& itemID) {
    setCounteringItem(counteringItemID_ == itemID ? QString() : itemID);
}

void InboxFeedPresenter::cancelCounter() { setCounteringItem({}); }

void InboxFeedPresenter::sendCounter(const QString& itemID) {
    const InboxItem* item = findItem(itemID);
    if (item) {
        const auto offeredType = resourceFrom(counterOfferedType_).value_or(ResourceType::wood);
        const auto requestedType = resourceFrom(counterRequestedType_).value_or(ResourceType::stone);
        const ResourceBundle offered(std::map<ResourceType, std::int64_t>{{offeredType, counterOfferedCount_}});
        const ResourceBundle requested(std::map<ResourceType, std::int64_t>{{requestedType, counterRequestedCount_}});
        viewModel_->inbox().counterTradeOffer(InboxItem(*item), offered, requested);
    }
    setCounteringItem({});
}

void InboxFeedPresenter::stepCounterOffered(int delta) {
    counterOfferedCount_ = std::clamp(counterOfferedCount_ + delta, counterMinimum, counterMaximum);
    refreshCardsOf({counteringItemID_});
    emit counterChanged();
}

void InboxFeedPresenter::stepCounterRequested(int delta) {
    counterRequestedCount_ = std::clamp(counterRequestedCount_ + delta, counterMinimum, counterMaximum);
    refreshCardsOf({counteringItemID_});
    emit counterChanged();
}

void InboxFeedPresenter::setCounterOfferedType(const QString& type) {
    if (!resourceFrom(type)) return;
    counterOfferedType_ = type;
    refreshCardsOf({counteringItemID_});
    emit counterChanged();
}

void InboxFeedPresenter::setCounterRequestedType(const QString& type) {
    if (!resourceFrom(type)) return;
    counterRequestedType_ = type;
    refreshCardsOf({counteringItemID_});
    emit counterChanged();
}

void InboxFeedPresenter::playDismissHaptic() {
    if (viewModel_) viewModel_->feedback().perform(FeedbackCue::genericHaptic);
}

QVariantList InboxFeedPresenter::resourceOptions() const {
    QVariantList list;
    for (const auto type : allCases<ResourceType>()) {
        const QString id = qs(std::string(rawValue(type)));
        list.append(QVariantMap{{"id", id}, {"text", qs(std::string(emoji(type))) + QLatin1Char(' ') + id}});
    }
    return list;
}

} // namespace tessavo
