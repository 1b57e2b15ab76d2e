#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include "ViewModels/PresenterInput.h"
#include "Views/PresenterRefresh.h"
#include "Views/ToldProperties.h"
#include "ViewModels/SettingsReads.h"

namespace tessavo {

class PrivacyPart;

// The privacy and player-safety sheet: what it shows of the privacy part's settings, block list and spoof
// detector, and its five actions, each of which plays the generic haptic first (only while haptics are on) and
// then calls the privacy part, which stores the change. The sheet has no state of its own; each figure is told by
// its own signal, only when it reads differently.
class PrivacySettingsPresenter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("ViewModels/PrivacyPart.h")
    Q_PROPERTY(tessavo::PrivacyPart* privacy READ privacy WRITE setPrivacy NOTIFY inputsChanged)
    // Objects implementing SettingsReads and SettingsCommands (the view model).
    Q_PROPERTY(QObject* reads READ readsObject WRITE setReads NOTIFY inputsChanged)
    Q_PROPERTY(QObject* commands READ commandsObject WRITE setCommands NOTIFY inputsChanged)
    Q_PROPERTY(bool isDark READ isDark NOTIFY isDarkChanged)
    Q_PROPERTY(QColor cyan READ cyan NOTIFY cyanChanged)
    Q_PROPERTY(QColor orange READ orange NOTIFY orangeChanged)
    Q_PROPERTY(QColor red READ red NOTIFY redChanged)
    // Each {name, label, isSelected}, in the modes' order.
    Q_PROPERTY(QVariantList modes READ modes NOTIFY modesChanged)
    Q_PROPERTY(QString modeExplanation READ modeExplanation NOTIFY modeExplanationChanged)
    Q_PROPERTY(QString previewNameForRivals READ previewNameForRivals NOTIFY previewNameForRivalsChanged)
    Q_PROPERTY(bool delaysStrideBroadcast READ delaysStrideBroadcast NOTIFY delaysStrideBroadcastChanged)
    // Each {title, description, badge, circleColor, badgeColor}; colours by name ("safetyGreen", "cyan", "orange").
    Q_PROPERTY(QVariantList fairPlayRows READ fairPlayRows NOTIFY fairPlayRowsChanged)
    // Each {category, title, description, isOn}.
    Q_PROPERTY(QVariantList alerts READ alerts NOTIFY alertsChanged)
    Q_PROPERTY(QStringList blockedPlayers READ blockedPlayers NOTIFY blockedPlayersChanged)

public:
    explicit PrivacySettingsPresenter(QObject* parent = nullptr);

    PrivacyPart* privacy() const { return privacy_; }
    void setPrivacy(PrivacyPart* privacy);
    QObject* readsObject() const { return reads_.object(); }
    void setReads(QObject* reads);
    QObject* commandsObject() const { return commands_.object(); }
    void setCommands(QObject* commands);

    bool isDark() const;
    QColor cyan() const;
    QColor orange() const;
    QColor red() const;
    QVariantList modes() const;
    QString modeExplanation() const;
    QString previewNameForRivals() const;
    bool delaysStrideBroadcast() const;
    QVariantList fairPlayRows() const;
    QVariantList alerts() const;
    QStringList blockedPlayers() const;

    // By raw value; an unknown one does nothing.
    Q_INVOKABLE void chooseMode(const QString& mode);
    Q_INVOKABLE void setDelayedStrideBroadcast(bool enabled);
    Q_INVOKABLE void setAlert(const QString& category, bool enabled);
    Q_INVOKABLE void unblock(const QString& playerID);
    // Done: the haptic, then the sheet closes.
    Q_INVOKABLE void done();

signals:
    void inputsChanged();
    void isDarkChanged();
    void cyanChanged();
    void orangeChanged();
    void redChanged();
    void modesChanged();
    void modeExplanationChanged();
    void previewNameForRivalsChanged();
    void delaysStrideBroadcastChanged();
    void fairPlayRowsChanged();
    void alertsChanged();
    void blockedPlayersChanged();

private:
    void genericHaptic();
    void readsChanged();

    QPointer<PrivacyPart> privacy_;
    PresenterInput<SettingsReads> reads_;
    PresenterInput<SettingsCommands> commands_;
    ToldProperties told_{this, &PrivacySettingsPresenter::inputsChanged};
    PresenterRefresh settled_{[this] { told_.tell(); }, this};
};

} // namespace tessavo
