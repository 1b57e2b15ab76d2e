// The inbox as the view model holds and stores it.

#include "ViewModels/GameViewModel.h"

#include "Foundation/JsonNesting.h"
#include "Platform/SettingsStore.h"
#include "ViewModels/ViewModelShared.h"

#include <algorithm>

namespace tessavo {

namespace {

QByteArray encodeInbox(const std::vector<InboxItem>& items) {
    return QByteArray::fromStdString(Json(items).dump());
}

} // namespace

void GameViewModel::setInboxItems(std::vector<InboxItem> items) {
    inboxItems_ = std::move(items);
    emit inboxItemsChanged();
    recountUnreadInboxItems();
    saveInboxItems();
}

void GameViewModel::recountUnreadInboxItems() {
    const auto unread = static_cast<std::int64_t>(
        std::count_if(inboxItems_.begin(), inboxItems_.end(), [](const InboxItem& item) { return !item.isRead; }));
    if (unread == unreadInboxCount_) return;
    unreadInboxCount_ = unread;
    emit unreadInboxCountChanged();
}

void GameViewModel::saveInboxItems() {
    if (!mayWrite(key(savedInboxItemsKey))) return;
    environment_.settings->setData(key(savedInboxItemsKey), encodeInbox(inboxItems_));
}

std::vector<InboxItem> GameViewModel::loadInboxItems() {
    auto& settings = *environment_.settings;
    const auto stored = settings.data(key(savedInboxItemsKey));
    if (!stored) return {};
    // Items that no longer read are dropped one by one; a list that does not read at all gives an empty
    // inbox and is kept aside, as the inbox is saved again straight away.
    const std::string_view text(stored->constData(), static_cast<std::size_t>(stored->size()));
    const Json parsed = keyed::nestsWithin(text) ? Json::parse(text.begin(), text.end(), nullptr, false)
                                                 : Json(Json::value_t::discarded);
    if (parsed.is_discarded() || !parsed.is_array()) {
        keepUnreadableDataAside(key(savedInboxItemsKey), *stored, "not a list of inbox items");
        return {};
    }
    auto items = InboxItem::decodeList(parsed);
    if (items.empty()) return items;
    if (settings.boolValue(key(cleanedTurnSpamKey), false)) return items;

    // Turn summaries once flooded the inbox; they are cleared away once.
    std::erase_if(items, [](const InboxItem& item) { return item.category == InboxCategory::turnSummary; });
    settings.setValue(key(cleanedTurnSpamKey), true);
    settings.setData(key(savedInboxItemsKey), encodeInbox(items));
    return items;
}

} // namespace tessavo
