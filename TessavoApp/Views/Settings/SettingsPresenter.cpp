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
    tell();
}

void SettingsPresenter::observeServices() {
    if (audio_) {
        for (auto signal : {&AudioService::masterVolumeChanged, &AudioService::sfxVolumeChanged,
                            &AudioService::isMutedChanged, &AudioService::effectiveSFXVolumeChanged})
            connect(audio_, signal, this, &SettingsPresenter::tell, Qt::UniqueConnection);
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
    if (camera) connect(camera, &CameraPart::preferredCameraPitchChanged, this, &SettingsPresenter::tell);
    emit inputsChanged();
    tell();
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
        const auto request = [this] { settled_.request(); };
        settled_.keep(reads->observePlayer(&settled_, request));
        settled_.keep(reads->observeDeveloperMode(&settled_, request));
        settled_.keep(reads->observeAppearance(&settled_, request));
    }
    emit inputsChanged();
    tell();
}

void SettingsPresenter::setCommands(QObject* commands) {
    if (!commands_.assign(commands)) return;
    emit inputsChanged();
}

void SettingsPresenter::refresh() {
    if (!reads_) {
        tell();
        return;
    }
    const AppThemeMode mode = reads_->appTheme();
    const bool icons = reads_->showsMapResourceIcons();
    const bool looksChanged = mode != lastThemeMode_ || icons != lastShowsResourceIcons_;
    lastThemeMode_ = mode;
    lastShowsResourceIcons_ = icons;
    tell();
    if (looksChanged) genericHaptic();
}

SettingsPresenter::Reading SettingsPresenter::freshReading() const {
    Reading r;
    r.cameraPitch = camera_ ? camera_->preferredCameraPitch() : settings::tiltedCameraPitch;
    if (audio_) {
        r.isMuted = audio_->isMuted();
        r.masterVolume = audio_->masterVolume();
        r.sfxVolume = audio_->sfxVolume();
        r.effectiveSfxVolume = audio_->effectiveSFXVolume();
    }
    r.hapticsEnabled = tactile_ && tactile_->hapticsEnabled();
    if (auto* reads = reads_.get()) {
        r.theme = reads->appTheme();
        r.showsResourceIcons = reads->showsMapResourceIcons();
        r.developerMode = reads->developerModeUnlocked();
        r.player = reads->localPlayerState();
        r.playerName = reads->playerName();
        r.factionColor = reads->localFactionColor();
        r.avatarColor = reads->localAvatarColor();
        r.ownedTileCount = reads->localOwnedTileCount();
        r.resources = reads->playerResources();
        r.turnIncome = reads->localTurnIncome();
    }
    return r;
}

SettingsPresenter::Reading SettingsPresenter::reading() const { return held_ ? *held_ : freshReading(); }

void SettingsPresenter::tell() {
    told_.tellHolding(held_, [this] { return freshReading(); });
}

void SettingsPresenter::hapticsPublished() {
    if (!tactile_) return;
    const bool enabled = tactile_->hapticsEnabled();
    const bool turnedOn = enabled && !lastHapticsEnabled_;
    lastHapticsEnabled_ = enabled;
    tell();
    // The confirmation reads the switch again when it performs: only while haptics are still on.
    if (turnedOn) genericHaptic();
}

void SettingsPresenter::genericHaptic() {
    if (commands_) commands_->playCue(FeedbackCue::genericHaptic);
}

// ---- Frame ----------------------------------------------------------------------------------------------------

QVariantList SettingsPresenter::cards() const {
    QVariantList list;
    for (const auto& card : settings::cardOrder(reading().developerMode))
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
    tell();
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
    tell();
    dismiss();
}

void SettingsPresenter::confirmClearPlayerData() { confirm(DeveloperReset::clearPlayerData); }
void SettingsPresenter::confirmResetServer() { confirm(DeveloperReset::resetServer); }

// ---- Map and display ------------------------------------------------------------------------------------------

QVariantList SettingsPresenter::themeModes() const {
    QVariantList list;
    const auto current = reading().theme;
    for (const auto mode : allCases<AppThemeMode>())
        list.append(QVariantMap{{"id", qs(id(mode))}, {"title", qs(rawValue(mode))}, {"selected", mode == current}});
    return list;
}

QString SettingsPresenter::themeIcon() const {
    return qs(iconName(reading().theme));
}

QString SettingsPresenter::themeBadge() const {
    return qs(displayName(reading().theme));
}

QString SettingsPresenter::themeDescription() const {
    return qs(description(reading().theme));
}

bool SettingsPresenter::showsResourceIcons() const { return reading().showsResourceIcons; }

double SettingsPresenter::cameraPitch() const { return reading().cameraPitch; }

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

bool SettingsPresenter::isMuted() const { return reading().isMuted; }

QString SettingsPresenter::muteSymbol() const { return qs(settings::muteSymbol(isMuted())); }

QString SettingsPresenter::muteTint() const { return qs(settings::muteTint(isMuted())); }

int SettingsPresenter::masterVolumeStep() const { return volumeStep(reading().masterVolume); }

int SettingsPresenter::sfxVolumeStep() const { return volumeStep(reading().sfxVolume); }

QString SettingsPresenter::masterVolumeText() const { return qs(settings::volumePercentText(reading().masterVolume)); }

QString SettingsPresenter::sfxVolumeText() const { return qs(settings::volumePercentText(reading().sfxVolume)); }

bool SettingsPresenter::testChimeEnabled() const {
    return audio_ && settings::isTestChimeEnabled(reading().effectiveSfxVolume);
}

bool SettingsPresenter::hapticsEnabled() const { return reading().hapticsEnabled; }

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
    const Reading r = reading();
    if (!r.developerMode) return list;
    for (const auto& row : settings::developerToolRows(r.turnIncome))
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
        tell();
        break;
    case DeveloperTool::resetServer:
        dialogs_.ask(DeveloperReset::resetServer);
        tell();
        break;
    }
}

// ---- Player and faction ---------------------------------------------------------------------------------------

QString SettingsPresenter::playerName() const { return qs(reading().playerName); }

QString SettingsPresenter::factionColorHex() const {
    const Reading r = reading();
    return r.player ? qs(r.factionColor) : qs(FactionColorPreset::fallbackHex);
}

QString SettingsPresenter::colorLine() const {
    const Reading r = reading();
    return r.player ? qs(settings::colorLine(r.factionColor, r.avatarColor)) : QString();
}

QVariantList SettingsPresenter::regionSwatches() const {
    const Reading r = reading();
    if (!r.player) return {};
    return worldhub::swatchEntries(FactionColorPreset::curatedRegionColors(), r.factionColor);
}

QVariantList SettingsPresenter::avatarSwatches() const {
    const Reading r = reading();
    if (!r.player) return {};
    return worldhub::swatchEntries(FactionColorPreset::curatedAvatarColorways(), r.avatarColor);
}

bool SettingsPresenter::matchRegionEnabled() const {
    const Reading r = reading();
    return r.player && r.player->avatarColorHex.has_value();
}

bool SettingsPresenter::isPrivacySafe() const {
    const Reading r = reading();
    return r.player && r.player->isPrivacySafeHomeBase;
}

QVariantList SettingsPresenter::summaryRows() const {
    QVariantList list;
    const Reading r = reading();
    if (!r.player) return list;
    const auto rows = settings::summaryRows(static_cast<std::int64_t>(r.ownedTileCount), r.player->hxBalance,
                                            r.turnIncome, r.resources[ResourceType::wood],
                                            r.resources[ResourceType::stone], r.resources[ResourceType::water]);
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
    tell();
}

void SettingsPresenter::openPrivacySettings() {
    if (!privacy_) return;
    genericHaptic();
    dismiss();
    privacy_->setIsShowingSettingsSheet(true);
}

} // namespace tessavo
