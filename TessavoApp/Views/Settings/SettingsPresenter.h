#pragma once

#include "Services/AppThemeMode.h"
#include "ViewModels/PresenterInput.h"
#include "ViewModels/SettingsReads.h"
#include "Views/Hub/DeveloperResetDialogs.h"
#include "Views/Hub/WorldHubRules.h"
#include "Views/PresenterRefresh.h"
#include "Views/ToldProperties.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace tessavo {

class AudioService;
class CameraPart;
class PrivacyPart;
class TactileFeedbackService;

// The game menu's settings sheet: its own state (the two confirmation dialogs), every text, selection and
// enabled rule of its cards, and what each control does. Every setting lives in the view model (its camera and
// privacy parts, its settings queries) or in the shared sound and haptics services, which store it; the
// presenter reads them once per tell and tells each figure by its own signal, only when it reads differently. One
// presenter lives as long as one presentation of the sheet, so both dialogs start closed each time it opens.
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
    Q_PROPERTY(bool showingClearPlayerConfirmation READ showingClearPlayerConfirmation
                   NOTIFY showingClearPlayerConfirmationChanged)
    Q_PROPERTY(bool showingResetServerConfirmation READ showingResetServerConfirmation
                   NOTIFY showingResetServerConfirmationChanged)

    // ---- Map and display ----
    // {id, title, selected} per theme mode, in picker order.
    Q_PROPERTY(QVariantList themeModes READ themeModes NOTIFY themeModesChanged)
    Q_PROPERTY(QString themeIcon READ themeIcon NOTIFY themeIconChanged)
    Q_PROPERTY(QString themeBadge READ themeBadge NOTIFY themeBadgeChanged)
    Q_PROPERTY(QString themeDescription READ themeDescription NOTIFY themeDescriptionChanged)
    Q_PROPERTY(bool showsResourceIcons READ showsResourceIcons NOTIFY showsResourceIconsChanged)
    Q_PROPERTY(double cameraPitch READ cameraPitch NOTIFY cameraPitchChanged)
    Q_PROPERTY(QString pitchReadout READ pitchReadout NOTIFY pitchReadoutChanged)
    Q_PROPERTY(bool flatPresetSelected READ flatPresetSelected NOTIFY flatPresetSelectedChanged)
    Q_PROPERTY(bool tiltedPresetSelected READ tiltedPresetSelected NOTIFY tiltedPresetSelectedChanged)

    // ---- Audio and feel ----
    Q_PROPERTY(bool isMuted READ isMuted NOTIFY isMutedChanged)
    Q_PROPERTY(QString muteSymbol READ muteSymbol NOTIFY muteSymbolChanged)
    Q_PROPERTY(QString muteTint READ muteTint NOTIFY muteTintChanged)
    // Slider positions 0 ... 20 (twentieths) and the percent readouts.
    Q_PROPERTY(int masterVolumeStep READ masterVolumeStep NOTIFY masterVolumeStepChanged)
    Q_PROPERTY(int sfxVolumeStep READ sfxVolumeStep NOTIFY sfxVolumeStepChanged)
    Q_PROPERTY(QString masterVolumeText READ masterVolumeText NOTIFY masterVolumeTextChanged)
    Q_PROPERTY(QString sfxVolumeText READ sfxVolumeText NOTIFY sfxVolumeTextChanged)
    Q_PROPERTY(bool testChimeEnabled READ testChimeEnabled NOTIFY testChimeEnabledChanged)
    Q_PROPERTY(bool hapticsEnabled READ hapticsEnabled NOTIFY hapticsEnabledChanged)
    Q_PROPERTY(QString hapticsTint READ hapticsTint NOTIFY hapticsTintChanged)

    // ---- Developer tools ----
    // {id, symbol, title, subtitle, accent} per button, in order.
    Q_PROPERTY(QVariantList developerTools READ developerTools NOTIFY developerToolsChanged)

    // ---- Player and faction ----
    Q_PROPERTY(QString playerName READ playerName NOTIFY playerNameChanged)
    Q_PROPERTY(QString factionColorHex READ factionColorHex NOTIFY factionColorHexChanged)
    Q_PROPERTY(QString colorLine READ colorLine NOTIFY colorLineChanged)
    // {id, name, hex, selected} per preset.
    Q_PROPERTY(QVariantList regionSwatches READ regionSwatches NOTIFY regionSwatchesChanged)
    Q_PROPERTY(QVariantList avatarSwatches READ avatarSwatches NOTIFY avatarSwatchesChanged)
    Q_PROPERTY(bool matchRegionEnabled READ matchRegionEnabled NOTIFY matchRegionEnabledChanged)
    Q_PROPERTY(bool isPrivacySafe READ isPrivacySafe NOTIFY isPrivacySafeChanged)
    // {label, value} per row.
    Q_PROPERTY(QVariantList summaryRows READ summaryRows NOTIFY summaryRowsChanged)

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

    // What every figure is worked out from, read at once from the view model, the camera and the services.
    struct Reading {
        AppThemeMode theme = AppThemeMode::system;
        bool showsResourceIcons = false;
        bool developerMode = false;
        double cameraPitch = 0;
        bool isMuted = false;
        double masterVolume = 0;
        double sfxVolume = 0;
        double effectiveSfxVolume = 0;
        bool hapticsEnabled = false;
        // None without the view model's reads.
        std::optional<PlayerState> player;
        std::string playerName;
        std::string factionColor;
        std::string avatarColor;
        std::size_t ownedTileCount = 0;
        ResourceBundle resources;
        std::int64_t turnIncome = 0;
    };
    // Held while telling; else read afresh.
    Reading reading() const;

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
    void showingClearPlayerConfirmationChanged();
    void showingResetServerConfirmationChanged();
    void themeModesChanged();
    void themeIconChanged();
    void themeBadgeChanged();
    void themeDescriptionChanged();
    void showsResourceIconsChanged();
    void cameraPitchChanged();
    void pitchReadoutChanged();
    void flatPresetSelectedChanged();
    void tiltedPresetSelectedChanged();
    void isMutedChanged();
    void muteSymbolChanged();
    void muteTintChanged();
    void masterVolumeStepChanged();
    void sfxVolumeStepChanged();
    void masterVolumeTextChanged();
    void sfxVolumeTextChanged();
    void testChimeEnabledChanged();
    void hapticsEnabledChanged();
    void hapticsTintChanged();
    void developerToolsChanged();
    void playerNameChanged();
    void factionColorHexChanged();
    void colorLineChanged();
    void regionSwatchesChanged();
    void avatarSwatchesChanged();
    void matchRegionEnabledChanged();
    void isPrivacySafeChanged();
    void summaryRowsChanged();

private:
    Reading freshReading() const;
    // Tells the figures that moved from one reading of the inputs, not one per figure.
    void tell();
    void genericHaptic();
    void confirm(DeveloperReset reset);
    void observeServices();
    // Once per settled change of what the sheet reads: what moved is told, and a haptic plays when the theme or
    // the resource icons really changed (never for the values the sheet first shows).
    void refresh();
    // A haptic when haptics turn on.
    void hapticsPublished();
    void readsChanged();
    void useSharedServicesUnlessGiven();

    QPointer<CameraPart> camera_;
    QPointer<PrivacyPart> privacy_;
    PresenterInput<SettingsReads> reads_;
    PresenterInput<SettingsCommands> commands_;
    ToldProperties told_{this, &SettingsPresenter::inputsChanged};
    PresenterRefresh settled_{[this] { refresh(); }, this};
    std::optional<Reading> held_;
    QPointer<AudioService> audio_;
    QPointer<TactileFeedbackService> tactile_;
    bool servicesGiven_ = false;
    std::function<void(const QString&)> writeClipboard_;
    DeveloperResetDialogs dialogs_;
    worldhub::MultiTapCounter taglineTaps_;
    AppThemeMode lastThemeMode_ = AppThemeMode::system;
    bool lastShowsResourceIcons_ = true;
    bool lastHapticsEnabled_ = true;
};

} // namespace tessavo
