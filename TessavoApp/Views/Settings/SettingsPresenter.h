#pragma once

#include "Services/AppThemeMode.h"
#include "ViewModels/PresenterInput.h"
#include "Views/PresenterRefresh.h"
#include "ViewModels/SettingsReads.h"
#include "Views/Hub/DeveloperResetDialogs.h"
#include "Views/Hub/WorldHubRules.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace tessavo {

class AudioService;
class CameraPart;
class PrivacyPart;
class TactileFeedbackService;

// The game menu's settings sheet: its own state (the two confirmation dialogs), every text, selection and
// enabled rule of its cards, and what each control does. Every setting lives in the view model (its camera and
// privacy parts, its settings queries) or in the shared sound and haptics services, which store it; the
// presenter reads them at each redraw. One presenter
// lives as long as one presentation of the sheet, so both dialogs start closed each time it opens.
class SettingsPresenter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("ViewModels/CameraPart.h")
    Q_MOC_INCLUDE("ViewModels/PrivacyPart.h")
    Q_PROPERTY(tessavo::CameraPart* camera READ camera WRITE setCamera NOTIFY inputsChanged)
    Q_PROPERTY(tessavo::PrivacyPart* privacy READ privacy WRITE setPrivacy NOTIFY inputsChanged)
    // Objects implementing SettingsReads and SettingsCommands (the view model).
    Q_PROPERTY(QObject* reads READ readsObject WRITE setReads NOTIFY inputsChanged)
    Q_PROPERTY(QObject* commands READ commandsObject WRITE setCommands NOTIFY inputsChanged)

    // ---- Frame ----
    // {id, title, symbol} per card, top to bottom.
    Q_PROPERTY(QVariantList cards READ cards NOTIFY cardsChanged)
    Q_PROPERTY(QString versionText READ versionText CONSTANT)
    Q_PROPERTY(QString taglineText READ taglineText CONSTANT)
    Q_PROPERTY(bool showingClearPlayerConfirmation READ showingClearPlayerConfirmation NOTIFY changed)
    Q_PROPERTY(bool showingResetServerConfirmation READ showingResetServerConfirmation NOTIFY changed)

    // ---- Map and display ----
    // {id, title, selected} per theme mode, in picker order.
    Q_PROPERTY(QVariantList themeModes READ themeModes NOTIFY changed)
    Q_PROPERTY(QString themeIcon READ themeIcon NOTIFY changed)
    Q_PROPERTY(QString themeBadge READ themeBadge NOTIFY changed)
    Q_PROPERTY(QString themeDescription READ themeDescription NOTIFY changed)
    Q_PROPERTY(bool showsResourceIcons READ showsResourceIcons NOTIFY changed)
    Q_PROPERTY(double cameraPitch READ cameraPitch NOTIFY changed)
    Q_PROPERTY(QString pitchReadout READ pitchReadout NOTIFY changed)
    Q_PROPERTY(bool flatPresetSelected READ flatPresetSelected NOTIFY changed)
    Q_PROPERTY(bool tiltedPresetSelected READ tiltedPresetSelected NOTIFY changed)

    // ---- Audio and feel ----
    Q_PROPERTY(bool isMuted READ isMuted NOTIFY changed)
    Q_PROPERTY(QString muteSymbol READ muteSymbol NOTIFY changed)
    Q_PROPERTY(QString muteTint READ muteTint NOTIFY changed)
    // Slider positions 0 ... 20 (twentieths) and the percent readouts.
    Q_PROPERTY(int masterVolumeStep READ masterVolumeStep NOTIFY changed)
    Q_PROPERTY(int sfxVolumeStep READ sfxVolumeStep NOTIFY changed)
    Q_PROPERTY(QString masterVolumeText READ masterVolumeText NOTIFY changed)
    Q_PROPERTY(QString sfxVolumeText READ sfxVolumeText NOTIFY changed)
    Q_PROPERTY(bool testChimeEnabled READ testChimeEnabled NOTIFY changed)
    Q_PROPERTY(bool hapticsEnabled READ hapticsEnabled NOTIFY changed)
    Q_PROPERTY(QString hapticsTint READ hapticsTint NOTIFY changed)

    // ---- Developer tools ----
    // {id, symbol, title, subtitle, accent} per button, in order.
    Q_PROPERTY(QVariantList developerTools READ developerTools NOTIFY changed)

    // ---- Player and faction ----
    Q_PROPERTY(QString playerName READ playerName NOTIFY changed)
    Q_PROPERTY(QString factionColorHex READ factionColorHex NOTIFY changed)
    Q_PROPERTY(QString colorLine READ colorLine NOTIFY changed)
    // {id, name, hex, selected} per preset.
    Q_PROPERTY(QVariantList regionSwatches READ regionSwatches NOTIFY changed)
    Q_PROPERTY(QVariantList avatarSwatches READ avatarSwatches NOTIFY changed)
    Q_PROPERTY(bool matchRegionEnabled READ matchRegionEnabled NOTIFY changed)
    Q_PROPERTY(bool isPrivacySafe READ isPrivacySafe NOTIFY changed)
    // {label, value} per row.
    Q_PROPERTY(QVariantList summaryRows READ summaryRows NOTIFY changed)

public:
    explicit SettingsPresenter(QObject* parent = nullptr);

    CameraPart* camera() const { return camera_; }
    void setCamera(CameraPart* camera);
    PrivacyPart* privacy() const { return privacy_; }
    void setPrivacy(PrivacyPart* privacy);
    QObject* readsObject() const { return reads_.object(); }
    void setReads(QObject* reads);
    QObject* commandsObject() const { return commands_.object(); }
    void setCommands(QObject* commands);
    // The shared services by default; tests hand in their own (none for either) before the settings queries.
    void setServices(AudioService* audio, TactileFeedbackService* tactile);
    // Where "copy version" writes; the system clipboard by default.
    void setClipboardWriter(std::function<void(const QString&)> write) { writeClipboard_ = std::move(write); }

    QVariantList cards() const;
    QString versionText() const;
    QString taglineText() const;
    bool showingClearPlayerConfirmation() const { return dialogs_.isShowing(DeveloperReset::clearPlayerData); }
    bool showingResetServerConfirmation() const { return dialogs_.isShowing(DeveloperReset::resetServer); }

    QVariantList themeModes() const;
    QString themeIcon() const;
    QString themeBadge() const;
    QString themeDescription() const;
    bool showsResourceIcons() const;
    double cameraPitch() const;
    QString pitchReadout() const;
    bool flatPresetSelected() const;
    bool tiltedPresetSelected() const;

    bool isMuted() const;
    QString muteSymbol() const;
    QString muteTint() const;
    int masterVolumeStep() const;
    int sfxVolumeStep() const;
    QString masterVolumeText() const;
    QString sfxVolumeText() const;
    bool testChimeEnabled() const;
    bool hapticsEnabled() const;
    QString hapticsTint() const;

    QVariantList developerTools() const;

    QString playerName() const;
    QString factionColorHex() const;
    QString colorLine() const;
    QVariantList regionSwatches() const;
    QVariantList avatarSwatches() const;
    bool matchRegionEnabled() const;
    bool isPrivacySafe() const;
    QVariantList summaryRows() const;

    // ---- Frame ----
    // "Done": the generic haptic, then the sheet closes.
    Q_INVOKABLE void done();
    // Closes the sheet.
    Q_INVOKABLE void dismiss();
    // The version onto the clipboard, the banner, the generic haptic; the sheet stays open.
    Q_INVOKABLE void copyVersion();
    // One tap on the tagline (at the world's time, or at `atSeconds`); the seventh in a row unlocks
    // developer mode.
    Q_INVOKABLE void tapTagline();
    void tapTagline(double atSeconds);
    Q_INVOKABLE void cancelDialogs();
    Q_INVOKABLE void confirmClearPlayerData();
    Q_INVOKABLE void confirmResetServer();

    // ---- Map and display ----
    // A mode by its raw value ("System", "Light", "Dark"); the change observer plays the haptic.
    Q_INVOKABLE void chooseTheme(const QString& mode);
    Q_INVOKABLE void setShowsResourceIcons(bool shows);
    // A slider position, snapped to a whole degree; no haptic.
    Q_INVOKABLE void setCameraPitch(double degrees);
    Q_INVOKABLE void chooseFlatPreset();
    Q_INVOKABLE void chooseTiltedPreset();

    // ---- Audio and feel ----
    Q_INVOKABLE void setMuted(bool muted);
    // Slider values, snapped to twentieths.
    Q_INVOKABLE void setMasterVolume(double volume);
    Q_INVOKABLE void setSfxVolume(double volume);
    Q_INVOKABLE void playTestChime();
    Q_INVOKABLE void setHapticsEnabled(bool enabled);

    // ---- Developer tools ----
    // A button by its id: the command, then its sound, then its haptic; the two resets open their dialogs.
    Q_INVOKABLE void runDeveloperTool(const QString& id);

    // ---- Player and faction ----
    Q_INVOKABLE void rename();
    Q_INVOKABLE void chooseRegionColor(const QString& hex);
    Q_INVOKABLE void chooseAvatarColor(const QString& hex);
    Q_INVOKABLE void matchRegion();
    // The switch's proposed value is ignored: the command flips the engine's flag, which the switch shows.
    Q_INVOKABLE void togglePrivacySafe();
    Q_INVOKABLE void openPrivacySettings();

signals:
    void inputsChanged();
    // Only when a card comes or goes, so that the cards are not rebuilt at every change.
    void cardsChanged();
    void changed();

private:
    void genericHaptic();
    void confirm(DeveloperReset reset);
    void observeServices();
    // Once per settled change of what the sheet reads: the cards again only when developer mode flipped, and a
    // haptic when the theme or the resource icons really changed (never for the values the sheet first shows).
    void refresh();
    // A haptic when haptics turn on.
    void hapticsPublished();
    void readsChanged();
    void useSharedServicesUnlessGiven();

    QPointer<CameraPart> camera_;
    QPointer<PrivacyPart> privacy_;
    PresenterInput<SettingsReads> reads_;
    PresenterInput<SettingsCommands> commands_;
    PresenterRefresh settled_{[this] { refresh(); }, this};
    QPointer<AudioService> audio_;
    QPointer<TactileFeedbackService> tactile_;
    bool servicesGiven_ = false;
    std::function<void(const QString&)> writeClipboard_;
    DeveloperResetDialogs dialogs_;
    worldhub::MultiTapCounter taglineTaps_;
    AppThemeMode lastThemeMode_ = AppThemeMode::system;
    bool lastShowsResourceIcons_ = true;
    bool lastDeveloperMode_ = false;
    bool lastHapticsEnabled_ = true;
};

} // namespace tessavo
