/*
 * Turns the inbox's items into pills, a header and keyed card rows, and passes the taps on a card
 * to the inbox and camera parts. Replacing an input runs rewire(), which connects the signals anew
 * and redraws; later changes go through settled_ to refresh(), which applies the rows before told_
 * announces the figures. The filter and one counter-offer editor are held here, and the editor is
 * open on at most one card. A change of filter redraws everything, while an editor change redraws
 * only the rows it touches. Cards need both the inbox and the source, which supplies the time,
 * resources and tiles.
 */
#include "Views/Hub/InboxFeedPresenter.h"

#include "Models/ResourceType.h"
#include "ViewModels/GameFeedback.h"
#include "ViewModels/CameraPart.h"
#include "ViewModels/InboxPart.h"
#include "ViewModels/KeyedListModel.h"
#include "Views/Hub/InboxFeedRules.h"

#include <algorithm>

namespace tessavo {

namespace {

using namespace inboxfeed;

QString qs(const std::string& text) { return QString::fromStdString(text); }

// A missing text becomes an invalid QVariant, which QML sees as undefined, so a card can tell "no
// line" from an empty one.
QVariant optionalText(const std::optional<std::string>& text) { return text ? QVariant(qs(*text)) : QVariant(); }

QVariantList resourceEntries(const ResourceBundle& bundle) {
    QVariantList list;
    for (const auto& [emojiText, amount] : resourceRowEntries(bundle))
        list.append(QVariantMap{{"emoji", qs(emojiText)}, {"amount", QString::number(amount)}});
    return list;
}

// Unknown text means "all", so a filter name that no longer exists still shows the whole feed.
InboxFeedFilter filterFrom(const QString& raw) {
    return fromRawValue<InboxFeedFilter>(raw.toStdString()).value_or(InboxFeedFilter::all);
}

// Unlike filterFrom() this has no fallback: the type setters rely on the empty result to refuse
// unknown text.
std::optional<ResourceType> resourceFrom(const QString& raw) { return fromRawValue<ResourceType>(raw.toStdString()); }

} // namespace

// The role names stand in the same order as the values of each row built in refreshCards() and
// refreshCardsOf(): card first, then editor. Change them together. The model is a child of the
// presenter, which deletes it.
InboxFeedPresenter::InboxFeedPresenter(QObject* parent)
    : QObject(parent),
      cardModel_(new KeyedListModel({"card", "editor"}, this)),
      activeFilter_(qs(std::string(rawValue(InboxFeedFilter::all)))),
      counterOfferedType_(qs(std::string(rawValue(ResourceType::wood)))),
      counterRequestedType_(qs(std::string(rawValue(ResourceType::stone)))) {}

void InboxFeedPresenter::setSource(QObject* source) {
    if (source_.assign(source)) rewire();
}

// All three input setters end here, so it starts by dropping the earlier links and rebuilds from
// whatever inputs are held now, any of which may be null.
void InboxFeedPresenter::rewire() {
    settled_.forget();
    settled_.follow(source_.object());
    // Every published change that reaches the feed redraws it.
    for (auto signal : {&InboxPart::inboxItemsChanged, &InboxPart::unreadInboxCountChanged})
        settled_.listen(inbox_.data(), signal);
    ChangeLinks links;
    if (source_) {
        // The source's changes only request a redraw, so a burst of them does not rebuild the
        // cards each time.
        links = source_->followInboxFeed(&settled_, [this] { settled_.request(); });
        // The rows outlive a source that goes first: empty them as its reads would be.
        links.push_back(connect(source_.object(), &QObject::destroyed, this, &InboxFeedPresenter::refresh));
    }
    // QPointer already reads null when destroyed() is emitted, so this refresh finds no inbox and
    // empties the rows, pills and header. It is connected directly, without waiting for settled_.
    if (inbox_) links.push_back(connect(inbox_, &QObject::destroyed, this, &InboxFeedPresenter::refresh));
    settled_.keep(std::move(links));
    // The source, inbox and camera properties share this signal, so bindings on all three read
    // again when one is replaced.
    emit inputsChanged();
    refresh();
}

void InboxFeedPresenter::refresh() {
    // The rows come first, so a handler of the figures' signals finds the model already up to
    // date.
    refreshCards();
    told_.tell();
}

// ---- Pills and header ---------------------------------------------------------------------------------------

QVariantList InboxFeedPresenter::filters() const {
    QVariantList list;
    if (!inbox_) return list;
    const auto& items = inbox_->inboxItems();
    for (const auto filter : visibleFilters(items)) {
        // The raw filter value serves as id and title, and activeFilter_ is held in the same form,
        // so comparing the texts is enough to find the selected pill.
        const QString id = qs(std::string(rawValue(filter)));
        list.append(QVariantMap{{"id", id},
                                {"title", id},
                                {"count", static_cast<qint64>(countForFilter(filter, items))},
                                {"selected", id == activeFilter_}});
    }
    return list;
}

QString InboxFeedPresenter::headerText() const {
    if (!inbox_) return {};
    const auto filter = filterFrom(activeFilter_);
    const auto& items = inbox_->inboxItems();
    // The unread figure covers the whole inbox, while this count covers the active filter. With 3
    // unread items and 2 that match the filter, the header is built from 3 and 2.
    const auto shown = std::count_if(items.begin(), items.end(), [&](const InboxItem& item) { return matches(filter, item); });
    // The namespace must be spelled out: inside this member function a plain headerText would find
    // the member itself.
    return qs(inboxfeed::headerText(inbox_->unreadInboxCount(), shown));
}

bool InboxFeedPresenter::hasUnread() const { return inbox_ && inbox_->unreadInboxCount() >= 1; }

// Looks at the whole inbox, so the button stays while the active filter happens to show no card.
bool InboxFeedPresenter::showsClear() const { return inbox_ && !inbox_->inboxItems().empty(); }

// ---- Cards --------------------------------------------------------------------------------------------------

std::vector<std::pair<QString, QVariantMap>> InboxFeedPresenter::shownCards() const {
    std::vector<std::pair<QString, QVariantMap>> shown;
    // cardFor() dereferences the source without a check, so this guard has to stay ahead of it.
    if (!inbox_ || !source_) return shown;
    const auto filter = filterFrom(activeFilter_);
    for (const auto& item : inbox_->inboxItems())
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
    // The editor values travel in their own role beside the card, so both are rebuilt here for
    // every shown item.
    for (auto& [id, card] : shownCards()) rows.push_back({id, {std::move(card), editorFor(id)}});
    cardModel_->apply(std::move(rows));
}

void InboxFeedPresenter::refreshCardsOf(std::initializer_list<QString> itemIDs) {
    if (!source_) return;
    for (const QString& id : itemIDs) {
        // An empty id stands for "no editor open", and an item hidden by the filter has no row;
        // neither may be passed to update().
        if (id.isEmpty() || cardModel_->indexOf(id) < 0) continue;
        // An item already gone from the inbox keeps its row until the next full refresh removes
        // it.
        if (const InboxItem* item = findItem(id)) cardModel_->update({id, {cardFor(*item), editorFor(id)}});
    }
}

QVariantMap InboxFeedPresenter::editorFor(const QString& itemID) const {
    // Rows other than the countered one get an empty map. The four values belong to the feed and
    // not to a card: closing the editor leaves them as they are, and the next card opened shows
    // them again.
    if (itemID != counteringItemID_) return {};
    return {{"offeredType", counterOfferedType_},
            {"offeredCount", counterOfferedCount_},
            {"requestedType", counterRequestedType_},
            {"requestedCount", counterRequestedCount_}};
}

// Fills the keys common to all cards, then adds those of the payload's kind. The caller makes sure
// that a source is set.
QVariantMap InboxFeedPresenter::cardFor(const InboxItem& item) const {
    const InboxFeedSource& world = *source_.get();
    const Date now = world.now();
    QVariantMap card{
        {"id", qs(item.id.uuidString())},
        {"categoryText", qs(categoryBadgeText(item.category))},
        {"categoryEmoji", qs(emoji(item.category))},
        {"severityColor", qs(colorHex(item.severity))},
        {"isRead", item.isRead},
        {"timeText", qs(item.relativeTimeText(world.clock()))},
        {"title", qs(item.title)},
        {"subtitle", qs(item.subtitle)},
        {"kind", item.payload ? qs(std::string(item.payload->kind())) : QString()},
        {"flyText", item.targetCoordinate ? qs(flyToHexText(*item.targetCoordinate)) : QString()},
    };
    // An item without payload has an empty kind, and the keys of the branches below are absent
    // from its map.
    if (!item.payload) return card;

    // get_if gives null for any other alternative, so at most one branch runs. A payload kind
    // without a branch keeps just the common keys.
    if (const auto* combat = std::get_if<InboxPayload::Combat>(&*item.payload)) {
        const auto& resolution = combat->resolution;
        const auto texts = combatCardTexts(resolution.attackScore, resolution.defenseScore, resolution.attackerWon,
                                           resolution.resourcesCaptured);
        // Inserting a map merges it and overwrites equal keys, so a payload key must not reuse a
        // common one such as "title" or "kind".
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
        // A pact depends on the answer alone, with no deadline or resources to weigh.
        const auto state = pactCardState(item.answer);
        card.insert({{"answerText", optionalText(state.answerText)},
                     {"signEnabled", state.signEnabled},
                     {"declineEnabled", state.declineEnabled}});
    } else if (const auto* trade = std::get_if<InboxPayload::TradeProposal>(&*item.payload)) {
        // The state also depends on the time and the local resources, so a card can change while
        // its item does not. It is right as of this redraw.
        const auto state = tradeCardState(*trade, item.answer, world.localResources(), now);
        // isCountering is part of the card, so opening or closing the editor changes this map as
        // well as the editor role; setCounteringItem() therefore rebuilds the whole row.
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
        // The world's status for this offer id wins; the one carried in the item serves only when
        // the world reports none.
        const TileTradeOfferStatus live = world.tileTradeOfferStatus(offer.id).value_or(offer.status);
        std::optional<HexTile> requested;
        // Stays empty when the offer asks for no tile in return.
        if (offer.requestedCoordinate) requested = world.tile(*offer.requestedCoordinate);
        const auto state = tileTradeCardState(offer, live, world.tile(offer.offeredCoordinate), requested,
                                              world.localResources(), item.answer);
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

// The pointer leads into the inbox's own list and holds only until that list changes, so commands
// copy what they need from it. A result that is not null also proves that inbox_ is set, which is
// why the callers use inbox_ without testing it. Text that is not a UUID finds nothing.
const InboxItem* InboxFeedPresenter::findItem(const QString& itemID) const {
    if (!inbox_) return nullptr;
    const auto id = UUID::parse(itemID.toStdString());
    if (!id) return nullptr;
    for (const auto& item : inbox_->inboxItems())
        if (item.id == *id) return &item;
    return nullptr;
}

// ---- Commands -----------------------------------------------------------------------------------------------

void InboxFeedPresenter::chooseFilter(const QString& filter) {
    // Without a source nothing happens, not even a change of filter: there would be neither cards
    // to show nor a haptic to play.
    if (!source_) return;
    // Going through the enum and back stores a known value: an unknown name becomes the one for
    // "all".
    const QString chosen = qs(std::string(rawValue(filterFrom(filter))));
    if (chosen != activeFilter_) {
        activeFilter_ = chosen;
        // Sent here because told_ leaves this property to its setter. The pills' selected flags,
        // the header and the rows follow in refresh().
        emit activeFilterChanged();
        refresh();
    }
    source_->feedback().perform(FeedbackCue::genericHaptic);
}

void InboxFeedPresenter::clearAll() {
    // The active filter is not passed on, so this is not limited to the cards on show.
    if (inbox_) inbox_->clearAllInboxItems();
}

void InboxFeedPresenter::flyToHex(const QString& itemID) {
    const InboxItem* item = findItem(itemID);
    if (!item || !item->targetCoordinate) return;
    // Copied before the item is marked read, since that may change the list the pointer leads
    // into; the item is not used after that call.
    const HexCoordinate target = *item->targetCoordinate;
    inbox_->markInboxItemAsRead(item->id);
    // The camera is optional: without one the item is still marked read and the host is still
    // asked to close.
    if (camera_) camera_->flyCamera(target);
    emit dismissRequested();
}

void InboxFeedPresenter::accept(const QString& itemID) {
    // The command gets a copy of the item, so it can change or remove the list entry while it
    // runs.
    if (const InboxItem* item = findItem(itemID)) inbox_->acceptTradeOffer(InboxItem(*item));
}

void InboxFeedPresenter::decline(const QString& itemID) {
    if (const InboxItem* item = findItem(itemID)) inbox_->declineTradeOffer(InboxItem(*item));
}

void InboxFeedPresenter::setCounteringItem(const QString& itemID) {
    if (itemID == counteringItemID_) return;
    // Moving the editor from card A to card B changes two rows: A loses its values and B gains
    // them. The former id is kept for that, and the member is set before the refresh because
    // cardFor() and editorFor() read it. When the editor opens from closed, or closes, one of the
    // two ids is empty and is skipped.
    const QString before = counteringItemID_;
    counteringItemID_ = itemID;
    refreshCardsOf({before, itemID});
    emit counteringItemIDChanged();
}

template <class Value>
void InboxFeedPresenter::setEditorValue(Value& held, Value value, void (InboxFeedPresenter::*told)()) {
    // An unchanged value ends here, so a stepper pressed at its limit causes neither a redraw nor
    // a signal.
    if (value == held) return;
    held = std::move(value);
    // With the editor closed the id is empty and no row is touched, but the value is still held
    // and told.
    refreshCardsOf({counteringItemID_});
    emit(this->*told)();
}

void InboxFeedPresenter::toggleCounter(const QString& itemID) {
    // An open editor on another card simply moves here, since only one id is held.
    setCounteringItem(counteringItemID_ == itemID ? QString() : itemID);
}

void InboxFeedPresenter::cancelCounter() { setCounteringItem({}); }

void InboxFeedPresenter::sendCounter(const QString& itemID) {
    const InboxItem* item = findItem(itemID);
    // The item may have left the inbox while the editor was open; then nothing is sent, but the
    // editor still closes below.
    if (item) {
        // The fallbacks repeat the constructor's first values. The setters accept only known
        // types, so the held text normally parses.
        const auto offeredType = resourceFrom(counterOfferedType_).value_or(ResourceType::wood);
        const auto requestedType = resourceFrom(counterRequestedType_).value_or(ResourceType::stone);
        const ResourceBundle offered(std::map<ResourceType, std::int64_t>{{offeredType, counterOfferedCount_}});
        const ResourceBundle requested(std::map<ResourceType, std::int64_t>{{requestedType, counterRequestedCount_}});
        inbox_->counterTradeOffer(InboxItem(*item), offered, requested);
    }
    // Closing comes last and looks the row up again by id, as the counter-offer may have changed
    // the inbox and left the item pointer stale.
    setCounteringItem({});
}

void InboxFeedPresenter::stepCounterOffered(int delta) {
    // From 19 a step of 5 gives 24 and is held at 20; from 2 a step of -5 gives -3 and is held at
    // 1.
    setEditorValue(counterOfferedCount_, std::clamp(counterOfferedCount_ + delta, counterMinimum, counterMaximum),
                   &InboxFeedPresenter::counterOfferedCountChanged);
}

void InboxFeedPresenter::stepCounterRequested(int delta) {
    // At the first value of 1 a step of -1 is clamped back to 1, which setEditorValue() treats as
    // no change.
    setEditorValue(counterRequestedCount_, std::clamp(counterRequestedCount_ + delta, counterMinimum, counterMaximum),
                   &InboxFeedPresenter::counterRequestedCountChanged);
}

void InboxFeedPresenter::setCounterOfferedType(const QString& type) {
    // Unknown text is dropped without a signal, so the held type stays one that sendCounter() can
    // parse.
    if (resourceFrom(type)) setEditorValue(counterOfferedType_, type, &InboxFeedPresenter::counterOfferedTypeChanged);
}

void InboxFeedPresenter::setCounterRequestedType(const QString& type) {
    if (resourceFrom(type))
        setEditorValue(counterRequestedType_, type, &InboxFeedPresenter::counterRequestedTypeChanged);
}

void InboxFeedPresenter::playDismissHaptic() {
    if (source_) source_->feedback().perform(FeedbackCue::genericHaptic);
}

QVariantList InboxFeedPresenter::resourceOptions() const {
    QVariantList list;
    // Built from the enum alone, with no input involved, which lets the property be constant. The
    // id is the raw value, the form that the two type setters accept.
    for (const auto type : allCases<ResourceType>()) {
        const QString id = qs(std::string(rawValue(type)));
        list.append(QVariantMap{{"id", id}, {"text", qs(std::string(emoji(type))) + QLatin1Char(' ') + id}});
    }
    return list;
}

} // namespace tessavo
