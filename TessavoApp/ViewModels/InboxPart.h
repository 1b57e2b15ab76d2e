#pragma once

#include "Foundation/UUID.h"
#include "Models/InboxItem.h"
#include "Models/ResourceBundle.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <vector>

namespace tessavo {

class GameViewModel;

// The inbox, owned by the game view model: its items as they are stored, the unread count, its sheet, and the
// player's answers to the offers it holds. Main thread only.
class InboxPart : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The game view model's inbox part")

    Q_PROPERTY(QVariantList inboxItems READ qmlInboxItems NOTIFY inboxItemsChanged)
    Q_PROPERTY(qint64 unreadInboxCount READ unreadInboxCount NOTIFY unreadInboxCountChanged)
    Q_PROPERTY(bool isShowingInboxSheet READ isShowingInboxSheet WRITE setIsShowingInboxSheet
                   NOTIFY isShowingInboxSheetChanged)

public:
    // The view model answers the offers and stores the data; it outlives the part.
    explicit InboxPart(GameViewModel& viewModel, QObject* parent = nullptr);

    const std::vector<InboxItem>& inboxItems() const { return inboxItems_; }
    // Every set is published, recounts the unread items and saves the inbox.
    void setInboxItems(std::vector<InboxItem> items);
    std::int64_t unreadInboxCount() const { return unreadInboxCount_; }
    void saveInboxItems();
    // The stored items; a stored list that does not read is kept aside.
    std::vector<InboxItem> loadInboxItems();
    bool isShowingInboxSheet() const { return isShowingInboxSheet_; }
    void setIsShowingInboxSheet(bool value);

    void markInboxItemAsRead(const UUID& id);
    Q_INVOKABLE void markAllInboxItemsAsRead();
    void removeInboxItem(const UUID& id);
    Q_INVOKABLE void clearReadInboxItems();
    Q_INVOKABLE void clearAllInboxItems();
    // An offer is answered once: accepting an accepted offer, or a counter-offer of the player's own, does
    // nothing; declining an accepted one neither.
    void acceptTradeOffer(const InboxItem& item);
    void declineTradeOffer(const InboxItem& item);
    void counterTradeOffer(const InboxItem& item, const ResourceBundle& counterOffered,
                           const ResourceBundle& counterRequested);
    // Three sample items around the world's first tiles, not stored.
    std::vector<InboxItem> generateDefaultInboxItems();
    // For the screens: items by their id (an id not in the inbox does nothing).
    Q_INVOKABLE void markInboxItemAsRead(const QString& id);
    Q_INVOKABLE void removeInboxItem(const QString& id);
    Q_INVOKABLE void acceptTradeOffer(const QString& id);
    Q_INVOKABLE void declineTradeOffer(const QString& id);

signals:
    void inboxItemsChanged();
    void unreadInboxCountChanged();
    void isShowingInboxSheetChanged();

private:
    void recountUnreadInboxItems();
    QVariantList qmlInboxItems() const;

    GameViewModel& viewModel_;
    std::vector<InboxItem> inboxItems_;
    std::int64_t unreadInboxCount_ = 0;
    bool isShowingInboxSheet_ = false;
};

} // namespace tessavo
