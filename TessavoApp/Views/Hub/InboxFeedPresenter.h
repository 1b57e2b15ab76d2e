#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <cstdint>

#include "ViewModels/CameraPart.h"
#include "ViewModels/InboxPart.h"
#include "ViewModels/InboxFeedSource.h"
#include "Views/PresenterRefresh.h"
#include "Views/PresenterSource.h"
#include "Views/ToldProperties.h"

namespace tessavo {

class KeyedListModel;
struct InboxItem;

// The inbox feed's own state (the active filter and the feed-wide counter-offer editor) and every text and
// enabled rule of its pills, header and cards, read from its inputs at each redraw. One presenter lives
// as long as one feed view: a new feed starts on "All" with the editor closed at its first values.
class InboxFeedPresenter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // An InboxFeedSource (the view model), the inbox part it shows and the camera part a card flies.
    Q_PROPERTY(QObject* source READ sourceObject WRITE setSource NOTIFY inputsChanged)
    Q_PROPERTY(tessavo::InboxPart* inbox READ inbox WRITE setInbox NOTIFY inputsChanged)
    Q_PROPERTY(tessavo::CameraPart* camera READ camera WRITE setCamera NOTIFY inputsChanged)
    Q_PROPERTY(QString activeFilter READ activeFilter NOTIFY activeFilterChanged)
    // {id, title, count, selected} per visible pill.
    Q_PROPERTY(QVariantList filters READ filters NOTIFY filtersChanged)
    Q_PROPERTY(QString headerText READ headerText NOTIFY headerTextChanged)
    Q_PROPERTY(bool hasUnread READ hasUnread NOTIFY hasUnreadChanged)
    Q_PROPERTY(bool showsClear READ showsClear NOTIFY showsClearChanged)
    // One row per shown item, newest first, keyed by the item's id: `card` (see cardFor) and `editor`, the
    // counter-offer editor's values on the card it is open on (empty elsewhere).
    Q_PROPERTY(tessavo::KeyedListModel* cardModel READ cardModel CONSTANT)
    Q_PROPERTY(QString counteringItemID READ counteringItemID NOTIFY counteringItemIDChanged)
    Q_PROPERTY(QString counterOfferedType READ counterOfferedType NOTIFY counterOfferedTypeChanged)
    Q_PROPERTY(int counterOfferedCount READ counterOfferedCount NOTIFY counterOfferedCountChanged)
    Q_PROPERTY(QString counterRequestedType READ counterRequestedType NOTIFY counterRequestedTypeChanged)
    Q_PROPERTY(int counterRequestedCount READ counterRequestedCount NOTIFY counterRequestedCountChanged)
    // {id, text} per resource: "🪵 Wood", "💧 Water", "🪨 Stone".
    Q_PROPERTY(QVariantList resourceOptions READ resourceOptions CONSTANT)

public:
    static constexpr int counterMinimum = 1;
    static constexpr int counterMaximum = 20;

    explicit InboxFeedPresenter(QObject* parent = nullptr);

    QObject* sourceObject() const { return source_.object(); }
    void setSource(QObject* source);
    InboxPart* inbox() const { return inbox_; }
    void setInbox(InboxPart* inbox) {
        if (replaceInput(inbox_, inbox)) rewire();
    }
    CameraPart* camera() const { return camera_; }
    void setCamera(CameraPart* camera) {
        if (replaceInput(camera_, camera)) rewire();
    }

    QString activeFilter() const { return activeFilter_; }
    QVariantList filters() const;
    QString headerText() const;
    bool hasUnread() const;
    bool showsClear() const;
    KeyedListModel* cardModel() const { return cardModel_; }
    // The shown cards in order as computed now: what the model's `card` values hold after the next refresh.
    QVariantList cards() const;
    QString counteringItemID() const { return counteringItemID_; }
    QString counterOfferedType() const { return counterOfferedType_; }
    int counterOfferedCount() const { return counterOfferedCount_; }
    QString counterRequestedType() const { return counterRequestedType_; }
    int counterRequestedCount() const { return counterRequestedCount_; }
    QVariantList resourceOptions() const;

    // A pill: the filter, then the generic haptic (also for the pill already chosen).
    Q_INVOKABLE void chooseFilter(const QString& filter);
    Q_INVOKABLE void clearAll();
    // Marks the item read, flies the camera to its hex, then asks the host to close.
    Q_INVOKABLE void flyToHex(const QString& itemID);
    Q_INVOKABLE void accept(const QString& itemID);
    Q_INVOKABLE void decline(const QString& itemID);
    // Opens the editor on the item, or closes it when it is open there.
    Q_INVOKABLE void toggleCounter(const QString& itemID);
    Q_INVOKABLE void cancelCounter();
    Q_INVOKABLE void sendCounter(const QString& itemID);
    // The steppers keep to 1 ... 20.
    Q_INVOKABLE void stepCounterOffered(int delta);
    Q_INVOKABLE void stepCounterRequested(int delta);
    Q_INVOKABLE void setCounterOfferedType(const QString& type);
    Q_INVOKABLE void setCounterRequestedType(const QString& type);
    // The stand-alone sheet's "Done".
    Q_INVOKABLE void playDismissHaptic();

signals:
    void inputsChanged();
    void activeFilterChanged();
    void filtersChanged();
    void headerTextChanged();
    void hasUnreadChanged();
    void showsClearChanged();
    void counteringItemIDChanged();
    void counterOfferedTypeChanged();
    void counterOfferedCountChanged();
    void counterRequestedTypeChanged();
    void counterRequestedCountChanged();
    // The host closes itself (the stand-alone sheet, or the whole hub).
    void dismissRequested();

private:
    QVariantMap cardFor(const InboxItem& item) const;
    QVariantMap editorFor(const QString& itemID) const;
    const InboxItem* findItem(const QString& itemID) const;
    void rewire();
    // The cards again from the inputs, applied to the model row by row; then the figures that moved.
    void refresh();
    std::vector<std::pair<QString, QVariantMap>> shownCards() const;
    void refreshCards();
    // Only the rows of these items (the editor's own changes).
    void refreshCardsOf(std::initializer_list<QString> itemIDs);
    void setCounteringItem(const QString& itemID);
    // The editor's value `held` becomes `value`: that card's row and the value's own signal, when it differs.
    template <class Value>
    void setEditorValue(Value& held, Value value, void (InboxFeedPresenter::*told)());

    KeyedListModel* cardModel_;

    PresenterSource<InboxFeedSource> source_;
    QPointer<InboxPart> inbox_;
    QPointer<CameraPart> camera_;
    // The filter and the editor are the feed's own state, each told by its setter.
    ToldProperties told_{this,
                         &InboxFeedPresenter::inputsChanged,
                         &InboxFeedPresenter::activeFilterChanged,
                         &InboxFeedPresenter::counteringItemIDChanged,
                         &InboxFeedPresenter::counterOfferedTypeChanged,
                         &InboxFeedPresenter::counterOfferedCountChanged,
                         &InboxFeedPresenter::counterRequestedTypeChanged,
                         &InboxFeedPresenter::counterRequestedCountChanged};
    // The inbox's and the world's signals come in bursts while a command runs: redrawn once it settles.
    PresenterRefresh settled_{[this] { refresh(); }, this};
    QString activeFilter_;
    QString counteringItemID_;
    QString counterOfferedType_;
    int counterOfferedCount_ = 2;
    QString counterRequestedType_;
    int counterRequestedCount_ = 1;
};

} // namespace tessavo
