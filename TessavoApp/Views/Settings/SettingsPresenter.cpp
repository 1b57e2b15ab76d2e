#include "Views/Settings/SettingsPresenter.h"

#include "Models/AppVersion.h"
#include "Models/FactionColorPreset.h"
#include "Services/Audio/AudioService.h"
#include "Services/ClipboardHelper.h"
#include "Services/Haptics/TactileFeedbackService.h"
#include "ViewModels/CameraPart.h"
#include "ViewModels/GameFeedback.h"
#include "ViewModels/PrivacyPart.h"
#include "Views/Hub/RegionDashboardPresenter.h"
#include "Views/Settings/SettingsRules.h"

#include <QGuiApplication>
#include <QStyleHints>

#include <algorithm>
#include <cmath>

namespace tessavo {

namespace {

QString qs(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

double multiTapGapSeconds() {
    const auto* hints = QGuiApplication::styleHints();
    return (hints ? hints->mouseDoubleClickInterval() : 400) / 1000.0;
}

int volumeStep(double volume) { return static_cast<int>(std::lround(settings::snappedVolume(volume) * settings::volumeSteps)); }

} // namespace

SettingsPresenter::SettingsPresenter(QObject* parent)
    : QObject(parent), writeClipboard_(&ClipboardHelper::copy),
      taglineTaps_(worldhub::developerUnlockTapCount, multiTapGapSeconds()) {}

void SettingsPresenter::setServices(AudioService* audio, TactileFeedbackService* tactile) {
    if (audio_) disconnect(audio_, nullptr, this, nullptr);
    if (tactile_) disconnect(tactile_, nullptr, this, nullptr);
    audio_ = audio;
    tactile_ = tactile;
    servicesGiven_ = true;
    observeServices();
    emit changed();
}

void SettingsPresenter::observeServices() {
    if (audio_) {
        for (auto signal : {&AudioService::masterVolumeChanged, &AudioService::sfxVolumeChanged,
                            &AudioService::isMutedChanged, &AudioService::effectiveSFXVolumeChanged})
            connect(audio_, signal, this, &SettingsPresenter::changed, Qt::UniqueConnection);
    }
    if (tactile_) {
        lastHapticsEnabled_ = tactile_->hapticsEnabled();
        connect(tactile_, &TactileFeedbackService::hapticsEnabledChanged, this, &SettingsPresenter::hapticsPublished,
                Qt::UniqueConnection);
    }
}

void SettingsPresenter::useSharedServicesUnlessGiven() {
    if (servicesGiven_) return;
    servicesGiven_ = true;
    audio_ = &AudioService::shared();
    tactile_ = &TactileFeedbackService::shared();
    observeServices();
}

void SettingsPresenter::setCamera(CameraPart* camera) {
    if (camera == camera_) return;
    if (camera_) disconnect(camera_, nullptr, this, nullptr);
    camera_ = camera;
    if (camera) connect(camera, &CameraPart::preferredCameraPitchChanged, this, &SettingsPresenter::changed);
    emit inputsChanged();
    emit changed();
}

void SettingsPresenter::setPrivacy(PrivacyPart* privacy) {
    if (privacy == privacy_) return;
    privacy_ = privacy;
    emit inputsChanged();
}

void SettingsPresenter::setReads(QObject* reads) {
    if (!reads_.assign(reads)) return;
    readsChanged();
}

void SettingsPresenter::readsChanged() {
    settled_.forget();
    settled_.follow(reads_.object());
    useSharedServicesUnlessGiven();
    if (auto* reads = reads_.get()) {
        lastThemeMode_ = reads->appTheme();
        lastShowsResourceIcons_ = reads->showsMapResourceIcons();
        lastDeveloperMode_ = reads->developerModeUnlocked();
        const auto request = [this] { settled_.request(); };
        settled_.keep(reads->observePlayer(&settled_, request));
        settled_.keep(reads->observeDeveloperMode(&settled_, request));
        settled_.keep(reads->observeAppearance(&settled_, request));
    }
    emit inputsChanged();
    emit cardsChanged();
    emit changed();
}

void SettingsPresenter::setCommands(QObject* commands) {
    if (!commands_.assign(commands)) return;
    emit inputsChanged();
}

void SettingsPresenter::refresh() {
    if (!reads_) {
        emit changed();
        return;
    }
    const bool unlocked = reads_->developerModeUnlocked();
    const bool cardsMoved = unlocked != lastDeveloperMode_;
    lastDeveloperMode_ = unlocked;
    const AppThemeMode mode = reads_->appTheme();
    const bool icons = reads_->showsMapResourceIcons();
    const bool looksChanged = mode != lastThemeMode_ || icons != lastShowsResourceIcons_;
    lastThemeMode_ = mode;
    lastShowsResourceIcons_ = icons;
    emit changed();
    if (cardsMoved) emit cardsChanged();
    if (looksChanged) genericHaptic();
}

void SettingsPresenter::hapticsPublished() {
    if (!tactile_) return;
    const bool enabled = tactile_->hapticsEnabled();
    const bool turnedOn = enabled && !lastHapticsEnabled_;
    lastHapticsEnabled_ = enabled;
    emit changed();
    // The confirmation reads the switch again when it performs: only while haptics are still on.
    if (turnedOn) genericHaptic();
}

void SettingsPresenter::genericHaptic() {
    if (commands_) commands_->playCue(FeedbackCue::genericHaptic);
}

// ---- Frame ----------------------------------------------------------------------------------------------------

QVariantList SettingsPresenter::cards() const {
    QVariantList list;
    for (const auto& card : settings::cardOrder(reads_ && reads_->developerModeUnlocked()))
        list.append(QVariantMap{{"id", qs(card.id)}, {"title", qs(card.title)}, {"symbol", qs(card.symbol)}});
    return list;
}

QString SettingsPresenter::versionText() const { return qs(AppVersion::fullDisplayWithTimestamp); }

QString SettingsPresenter::taglineText() const { return qs(settings::tagline); }

void SettingsPresenter::done() {
    genericHaptic();
    dismiss();
}

void SettingsPresenter::dismiss() {
    if (commands_) commands_->closeSettingsSheet();
}

void SettingsPresenter::copyVersion() {
    if (!commands_) return;
    if (writeClipboard_) writeClipboard_(versionText());
    // The banner clears itself after the view model's usual delay.
    commands_->showStatus(std::string(settings::copiedVersionBanner));
    genericHaptic();
}

// Taps are timed on the world's clock, which tests hold still.
void SettingsPresenter::tapTagline() {
    if (reads_) tapTagline(reads_->currentTime().timeIntervalSinceReferenceDate);
}

void SettingsPresenter::tapTagline(double atSeconds) {
    if (commands_ && taglineTaps_.tap(atSeconds)) commands_->unlockDeveloperTools();
}

void SettingsPresenter::cancelDialogs() {
    dialogs_.cancel();
    emit changed();
}

void SettingsPresenter::confirm(DeveloperReset reset) {
    if (!commands_) return;
    auto* commands = commands_.get();
    const bool ran = dialogs_.confirm(reset, [commands](DeveloperReset confirmed) {
        switch (confirmed) {
        case DeveloperReset::clearPlayerData: commands->clearLocalPlayerData(); break;
        case DeveloperReset::resetServer: commands->resetServerWorld(); break;
        }
    });
    if (!ran) return;
    emit changed();
    dismiss();
}

void SettingsPresenter::confirmClearPlayerData() { confirm(DeveloperReset::clearPlayerData); }
void SettingsPresenter::confirmResetServer() { confirm(DeveloperReset::resetServer); }

// ---- Map and display ------------------------------------------------------------------------------------------

QVariantList SettingsPresenter::themeModes() const {
    QVariantList list;
    const auto current = reads_ ? reads_->appTheme() : AppThemeMode::system;
    for (const auto mode : allCases<AppThemeMode>())
        list.append(QVariantMap{{"id", qs(id(mode))}, {"title", qs(rawValue(mode))}, {"selected", mode == current}});
    return list;
}

QString SettingsPresenter::themeIcon() const {
    return qs(iconName(reads_ ? reads_->appTheme() : AppThemeMode::system));
}

QString SettingsPresenter::themeBadge() const {
    return qs(displayName(reads_ ? reads_->appTheme() : AppThemeMode::system));
}

QString SettingsPresenter::themeDescription() const {
    return qs(description(reads_ ? reads_->appTheme() : AppThemeMode::system));
}

bool SettingsPresenter::showsResourceIcons() const { return reads_ && reads_->showsMapResourceIcons(); }

double SettingsPresenter::cameraPitch() const {
    return camera_ ? camera_->preferredCameraPitch() : settings::tiltedCameraPitch;
}

QString SettingsPresenter::pitchReadout() const { return qs(settings::pitchReadout(cameraPitch())); }

bool SettingsPresenter::flatPresetSelected() const { return settings::isFlatPresetSelected(cameraPitch()); }

bool SettingsPresenter::tiltedPresetSelected() const { return settings::isTiltedPresetSelected(cameraPitch()); }

void SettingsPresenter::chooseTheme(const QString& mode) {
    if (!commands_) return;
    if (const auto chosen = fromRawValue<AppThemeMode>(mode.toStdString())) commands_->chooseTheme(*chosen);
}

void SettingsPresenter::setShowsResourceIcons(bool shows) {
    if (commands_) commands_->showMapResourceIcons(shows);
}

void SettingsPresenter::setCameraPitch(double degrees) {
    if (camera_) camera_->setCameraPitch(settings::snappedPitch(degrees));
}

void SettingsPresenter::chooseFlatPreset() {
    if (!camera_) return;
    camera_->setCameraPitch(settings::flatCameraPitch);
    genericHaptic();
}

void SettingsPresenter::chooseTiltedPreset() {
    if (!camera_) return;
    camera_->setCameraPitch(settings::tiltedCameraPitch);
    genericHaptic();
}

// ---- Audio and feel -------------------------------------------------------------------------------------------

bool SettingsPresenter::isMuted() const { return audio_ && audio_->isMuted(); }

QString SettingsPresenter::muteSymbol() const { return qs(settings::muteSymbol(isMuted())); }

QString SettingsPresenter::muteTint() const { return qs(settings::muteTint(isMuted())); }

int SettingsPresenter::masterVolumeStep() const { return audio_ ? volumeStep(audio_->masterVolume()) : 0; }

int SettingsPresenter::sfxVolumeStep() const { return audio_ ? volumeStep(audio_->sfxVolume()) : 0; }

QString SettingsPresenter::masterVolumeText() const {
    return qs(settings::volumePercentText(audio_ ? audio_->masterVolume() : 0));
}

QString SettingsPresenter::sfxVolumeText() const {
    return qs(settings::volumePercentText(audio_ ? audio_->sfxVolume() : 0));
}

bool SettingsPresenter::testChimeEnabled() const {
    return audio_ && settings::isTestChimeEnabled(audio_->effectiveSFXVolume());
}

bool SettingsPresenter::hapticsEnabled() const { return tactile_ && tactile_->hapticsEnabled(); }

QString SettingsPresenter::hapticsTint() const { return qs(settings::hapticsTint(hapticsEnabled())); }

void SettingsPresenter::setMuted(bool muted) {
    if (audio_) audio_->setIsMuted(muted);
}

// Muted sliders are disabled; they keep their values.
void SettingsPresenter::setMasterVolume(double volume) {
    if (audio_ && !audio_->isMuted()) audio_->setMasterVolume(settings::snappedVolume(volume));
}

void SettingsPresenter::setSfxVolume(double volume) {
    if (audio_ && !audio_->isMuted()) audio_->setSfxVolume(settings::snappedVolume(volume));
}

void SettingsPresenter::playTestChime() {
    if (!commands_ || !testChimeEnabled()) return;
    commands_->playCue(FeedbackCue::playCapture);
    genericHaptic();
}

void SettingsPresenter::setHapticsEnabled(bool enabled) {
    if (tactile_) tactile_->setHapticsEnabled(enabled);
}

// ---- Developer tools ------------------------------------------------------------------------------------------

QVariantList SettingsPresenter::developerTools() const {
    QVariantList list;
    if (!reads_ || !reads_->developerModeUnlocked()) return list;
    for (const auto& row : settings::developerToolRows(reads_->localTurnIncome()))
        list.append(QVariantMap{{"id", qs(row.id)},
                                {"symbol", qs(row.symbol)},
                                {"title", qs(row.title)},
                                {"subtitle", qs(row.subtitle)},
                                {"accent", qs(row.accent)}});
    return list;
}

void SettingsPresenter::runDeveloperTool(const QString& id) {
    // The card, and so its buttons, exist only once developer mode is unlocked.
    if (!reads_ || !commands_ || !reads_->developerModeUnlocked()) return;
    using settings::DeveloperTool;
    const auto rows = settings::developerToolRows(0);
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return qs(r.id) == id; });
    if (row == rows.end()) return;
    auto& commands = *commands_.get();
    // The sound and the haptic follow the command whatever its outcome.
    switch (row->tool) {
    case DeveloperTool::fastForward:
        commands.fastForwardTurn();
        commands.playCue(FeedbackCue::playTurnTick);
        commands.playCue(FeedbackCue::triggerTurnTick);
        break;
    case DeveloperTool::grantReserve:
        commands.grantReserveHX(10);
        commands.playCue(FeedbackCue::playReinforce);
        commands.playCue(FeedbackCue::triggerReinforce);
        break;
    case DeveloperTool::simulateStride:
        commands.simulateStride();
        commands.playCue(FeedbackCue::playStrideStep);
        commands.playCue(FeedbackCue::triggerStrideStep);
        break;
    case DeveloperTool::spawnRival:
        commands.spawnRival();
        commands.playCue(FeedbackCue::playVictory);
        genericHaptic();
        break;
    case DeveloperTool::spawnRaider:
        commands.spawnRaider();
        commands.playCue(FeedbackCue::playRaiderIncursionWarning);
        genericHaptic();
        break;
    case DeveloperTool::clearPlayerData:
        dialogs_.ask(DeveloperReset::clearPlayerData);
        emit changed();
        break;
    case DeveloperTool::resetServer:
        dialogs_.ask(DeveloperReset::resetServer);
        emit changed();
        break;
    }
}

// ---- Player and faction ---------------------------------------------------------------------------------------

QString SettingsPresenter::playerName() const {
    return reads_ ? qs(reads_->playerName()) : QString();
}

QString SettingsPresenter::factionColorHex() const {
    return reads_ ? qs(reads_->localFactionColor()) : qs(FactionColorPreset::fallbackHex);
}

QString SettingsPresenter::colorLine() const {
    if (!reads_) return {};
    return qs(settings::colorLine(reads_->localFactionColor(), reads_->localAvatarColor()));
}

QVariantList SettingsPresenter::regionSwatches() const {
    if (!reads_) return {};
    return worldhub::swatchEntries(FactionColorPreset::curatedRegionColors(), reads_->localFactionColor());
}

QVariantList SettingsPresenter::avatarSwatches() const {
    if (!reads_) return {};
    return worldhub::swatchEntries(FactionColorPreset::curatedAvatarColorways(), reads_->localAvatarColor());
}

bool SettingsPresenter::matchRegionEnabled() const {
    return reads_ && reads_->localPlayerState().avatarColorHex.has_value();
}

bool SettingsPresenter::isPrivacySafe() const { return reads_ && reads_->localPlayerState().isPrivacySafeHomeBase; }

QVariantList SettingsPresenter::summaryRows() const {
    QVariantList list;
    if (!reads_) return list;
    const ResourceBundle resources = reads_->playerResources();
    const auto rows = settings::summaryRows(
        static_cast<std::int64_t>(reads_->localOwnedTileCount()), reads_->localPlayerState().hxBalance,
        reads_->localTurnIncome(), resources[ResourceType::wood], resources[ResourceType::stone],
        resources[ResourceType::water]);
    for (const auto& row : rows) list.append(QVariantMap{{"label", qs(row.label)}, {"value", qs(row.value)}});
    return list;
}

void SettingsPresenter::rename() {
    if (!commands_) return;
    dismiss();
    commands_->renamePlayer();
}

void SettingsPresenter::chooseRegionColor(const QString& hex) {
    if (commands_) commands_->chooseFactionColor(hex);
}

void SettingsPresenter::chooseAvatarColor(const QString& hex) {
    if (commands_ && !hex.isEmpty()) commands_->chooseAvatarColor(std::optional<std::string>(hex.toStdString()));
}

void SettingsPresenter::matchRegion() {
    if (matchRegionEnabled() && commands_) commands_->chooseAvatarColor(std::nullopt);
}

void SettingsPresenter::togglePrivacySafe() {
    if (!privacy_) return;
    privacy_->togglePrivacySafeHomeMode();
    // The switch shows the engine's flag, whatever the command did.
    emit changed();
}

void SettingsPresenter::openPrivacySettings() {
    if (!privacy_) return;
    genericHaptic();
    dismiss();
    privacy_->setIsShowingSettingsSheet(true);
}

} // namespace tessavo
