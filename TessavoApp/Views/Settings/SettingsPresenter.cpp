#include "Views/Settings/SettingsPresenter.h"

#include "Models/AppVersion.h"
#include "Models/FactionColorPreset.h"
#include "Services/Audio/AudioService.h"
#include "Services/ClipboardHelper.h"
#include "Services/Haptics/TactileFeedbackService.h"
#include "ViewModels/GameFeedback.h"
#include "ViewModels/GameViewModel.h"
#include "Views/Hub/RegionDashboardPresenter.h"
#include "Views/Settings/SettingsRules.h"
#include "ViewModels/ViewModelShared.h"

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

void SettingsPresenter::setViewModel(GameViewModel* viewModel) {
    if (viewModel_ == viewModel) return;
    if (viewModel_) {
        disconnect(viewModel_, nullptr, this, nullptr);
        disconnect(&viewModel_->camera(), nullptr, this, nullptr);
    }
    viewModel_ = viewModel;
    if (!servicesGiven_) {
        servicesGiven_ = true;
        audio_ = &AudioService::shared();
        tactile_ = &TactileFeedbackService::shared();
        observeServices();
    }
    if (viewModel_) {
        lastThemeMode_ = viewModel_->themeMode();
        lastShowsResourceIcons_ = viewModel_->showsResourceIconsOnMap();
        for (auto signal : {&GameViewModel::stateVersionChanged, &GameViewModel::localPlayerChanged,
                            &GameViewModel::isDeveloperModeUnlockedChanged,
                            &GameViewModel::chosenPlayerDisplayNameChanged, &GameViewModel::displayNamesChanged})
            connect(viewModel_, signal, this, &SettingsPresenter::changed);
        connect(&viewModel_->camera(), &CameraPart::preferredCameraPitchChanged, this, &SettingsPresenter::changed);
        connect(viewModel_, &GameViewModel::isDeveloperModeUnlockedChanged, this, &SettingsPresenter::cardsChanged);
        connect(viewModel_, &GameViewModel::themeModeChanged, this, &SettingsPresenter::themeOrIconsPublished);
        connect(viewModel_, &GameViewModel::showsResourceIconsOnMapChanged, this,
                &SettingsPresenter::themeOrIconsPublished);
    }
    emit viewModelChanged();
    emit cardsChanged();
    emit changed();
}

void SettingsPresenter::themeOrIconsPublished() {
    if (!viewModel_) return;
    const AppThemeMode mode = viewModel_->themeMode();
    const bool icons = viewModel_->showsResourceIconsOnMap();
    const bool changedValue = mode != lastThemeMode_ || icons != lastShowsResourceIcons_;
    lastThemeMode_ = mode;
    lastShowsResourceIcons_ = icons;
    emit changed();
    if (changedValue) genericHaptic();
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
    if (viewModel_) viewModel_->feedback().perform(FeedbackCue::genericHaptic);
}

// ---- Frame ----------------------------------------------------------------------------------------------------

QVariantList SettingsPresenter::cards() const {
    QVariantList list;
    for (const auto& card : settings::cardOrder(viewModel_ && viewModel_->isDeveloperModeUnlocked()))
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
    if (viewModel_) viewModel_->setIsShowingSettingsSheet(false);
}

void SettingsPresenter::copyVersion() {
    if (!viewModel_) return;
    if (writeClipboard_) writeClipboard_(versionText());
    // The banner clears itself after the view model's usual delay.
    viewModel_->setStatusBanner(std::string(settings::copiedVersionBanner));
    genericHaptic();
}

// Taps are timed on the view model's clock, which tests hold still.
void SettingsPresenter::tapTagline() {
    if (viewModel_) tapTagline(viewModel_->now().timeIntervalSinceReferenceDate);
}

void SettingsPresenter::tapTagline(double atSeconds) {
    if (viewModel_ && taglineTaps_.tap(atSeconds)) viewModel_->unlockDeveloperMode();
}

void SettingsPresenter::cancelDialogs() {
    dialogs_.cancel();
    emit changed();
}

void SettingsPresenter::confirm(DeveloperReset reset) {
    if (!viewModel_ || !dialogs_.confirm(reset, *viewModel_)) return;
    emit changed();
    dismiss();
}

void SettingsPresenter::confirmClearPlayerData() { confirm(DeveloperReset::clearPlayerData); }
void SettingsPresenter::confirmResetServer() { confirm(DeveloperReset::resetServer); }

// ---- Map and display ------------------------------------------------------------------------------------------

QVariantList SettingsPresenter::themeModes() const {
    QVariantList list;
    const auto current = viewModel_ ? viewModel_->themeMode() : AppThemeMode::system;
    for (const auto mode : allCases<AppThemeMode>())
        list.append(QVariantMap{{"id", qs(id(mode))}, {"title", qs(rawValue(mode))}, {"selected", mode == current}});
    return list;
}

QString SettingsPresenter::themeIcon() const {
    return qs(iconName(viewModel_ ? viewModel_->themeMode() : AppThemeMode::system));
}

QString SettingsPresenter::themeBadge() const {
    return qs(displayName(viewModel_ ? viewModel_->themeMode() : AppThemeMode::system));
}

QString SettingsPresenter::themeDescription() const {
    return qs(description(viewModel_ ? viewModel_->themeMode() : AppThemeMode::system));
}

bool SettingsPresenter::showsResourceIcons() const { return viewModel_ && viewModel_->showsResourceIconsOnMap(); }

double SettingsPresenter::cameraPitch() const {
    return viewModel_ ? viewModel_->camera().preferredCameraPitch() : settings::tiltedCameraPitch;
}

QString SettingsPresenter::pitchReadout() const { return qs(settings::pitchReadout(cameraPitch())); }

bool SettingsPresenter::flatPresetSelected() const { return settings::isFlatPresetSelected(cameraPitch()); }

bool SettingsPresenter::tiltedPresetSelected() const { return settings::isTiltedPresetSelected(cameraPitch()); }

void SettingsPresenter::chooseTheme(const QString& mode) {
    if (!viewModel_) return;
    if (const auto chosen = fromRawValue<AppThemeMode>(mode.toStdString())) viewModel_->setThemeMode(*chosen);
}

void SettingsPresenter::setShowsResourceIcons(bool shows) {
    if (viewModel_) viewModel_->setShowsResourceIconsOnMap(shows);
}

void SettingsPresenter::setCameraPitch(double degrees) {
    if (viewModel_) viewModel_->camera().setCameraPitch(settings::snappedPitch(degrees));
}

void SettingsPresenter::chooseFlatPreset() {
    if (!viewModel_) return;
    viewModel_->camera().setCameraPitch(settings::flatCameraPitch);
    genericHaptic();
}

void SettingsPresenter::chooseTiltedPreset() {
    if (!viewModel_) return;
    viewModel_->camera().setCameraPitch(settings::tiltedCameraPitch);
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
    if (!viewModel_ || !testChimeEnabled()) return;
    viewModel_->feedback().perform(FeedbackCue::playCapture);
    genericHaptic();
}

void SettingsPresenter::setHapticsEnabled(bool enabled) {
    if (tactile_) tactile_->setHapticsEnabled(enabled);
}

// ---- Developer tools ------------------------------------------------------------------------------------------

QVariantList SettingsPresenter::developerTools() const {
    QVariantList list;
    if (!viewModel_ || !viewModel_->isDeveloperModeUnlocked()) return list;
    for (const auto& row : settings::developerToolRows(viewModel_->turnIncome()))
        list.append(QVariantMap{{"id", qs(row.id)},
                                {"symbol", qs(row.symbol)},
                                {"title", qs(row.title)},
                                {"subtitle", qs(row.subtitle)},
                                {"accent", qs(row.accent)}});
    return list;
}

void SettingsPresenter::runDeveloperTool(const QString& id) {
    // The card, and so its buttons, exist only once developer mode is unlocked.
    if (!viewModel_ || !viewModel_->isDeveloperModeUnlocked()) return;
    using settings::DeveloperTool;
    const auto rows = settings::developerToolRows(0);
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return qs(r.id) == id; });
    if (row == rows.end()) return;
    auto& feedback = viewModel_->feedback();
    // The sound and the haptic follow the command whatever its outcome.
    switch (row->tool) {
    case DeveloperTool::fastForward:
        viewModel_->advanceTurn();
        feedback.perform(FeedbackCue::playTurnTick);
        feedback.perform(FeedbackCue::triggerTurnTick);
        break;
    case DeveloperTool::grantReserve:
        viewModel_->grantDeveloperBonusHX(10);
        feedback.perform(FeedbackCue::playReinforce);
        feedback.perform(FeedbackCue::triggerReinforce);
        break;
    case DeveloperTool::simulateStride:
        viewModel_->simulateStrideStep();
        feedback.perform(FeedbackCue::playStrideStep);
        feedback.perform(FeedbackCue::triggerStrideStep);
        break;
    case DeveloperTool::spawnRival:
        viewModel_->spawnRivalFactionNearby();
        feedback.perform(FeedbackCue::playVictory);
        genericHaptic();
        break;
    case DeveloperTool::spawnRaider:
        viewModel_->spawnRaiderFactionNearby();
        feedback.perform(FeedbackCue::playRaiderIncursionWarning);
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
    return viewModel_ ? qs(viewModel_->effectivePlayerDisplayName()) : QString();
}

QString SettingsPresenter::factionColorHex() const {
    return viewModel_ ? qs(viewModel_->localFactionColorHex()) : qs(FactionColorPreset::fallbackHex);
}

QString SettingsPresenter::colorLine() const {
    if (!viewModel_) return {};
    return qs(settings::colorLine(viewModel_->localFactionColorHex(), viewModel_->localAvatarColorHex()));
}

QVariantList SettingsPresenter::regionSwatches() const {
    if (!viewModel_) return {};
    return worldhub::swatchEntries(FactionColorPreset::curatedRegionColors(), viewModel_->localFactionColorHex());
}

QVariantList SettingsPresenter::avatarSwatches() const {
    if (!viewModel_) return {};
    return worldhub::swatchEntries(FactionColorPreset::curatedAvatarColorways(), viewModel_->localAvatarColorHex());
}

bool SettingsPresenter::matchRegionEnabled() const {
    return viewModel_ && viewModel_->localPlayer().avatarColorHex.has_value();
}

bool SettingsPresenter::isPrivacySafe() const { return viewModel_ && viewModel_->localPlayer().isPrivacySafeHomeBase; }

QVariantList SettingsPresenter::summaryRows() const {
    QVariantList list;
    if (!viewModel_) return list;
    auto& engine = viewModel_->engine();
    const ResourceBundle resources = engine.resources(localID);
    const auto rows = settings::summaryRows(
        static_cast<std::int64_t>(engine.ownedTileCount(localID)), viewModel_->localPlayer().hxBalance,
        engine.turnHXIncome(localID), resources[ResourceType::wood], resources[ResourceType::stone],
        resources[ResourceType::water]);
    for (const auto& row : rows) list.append(QVariantMap{{"label", qs(row.label)}, {"value", qs(row.value)}});
    return list;
}

void SettingsPresenter::rename() {
    if (!viewModel_) return;
    dismiss();
    viewModel_->openDisplayNameEditor();
}

void SettingsPresenter::chooseRegionColor(const QString& hex) {
    if (viewModel_) viewModel_->setCustomFactionColor(hex);
}

void SettingsPresenter::chooseAvatarColor(const QString& hex) {
    if (viewModel_ && !hex.isEmpty()) viewModel_->setCustomAvatarColorway(std::optional<std::string>(hex.toStdString()));
}

void SettingsPresenter::matchRegion() {
    if (matchRegionEnabled()) viewModel_->setCustomAvatarColorway(std::optional<std::string>());
}

void SettingsPresenter::togglePrivacySafe() {
    if (!viewModel_) return;
    viewModel_->privacy().togglePrivacySafeHomeMode();
    // The switch shows the engine's flag, whatever the command did.
    emit changed();
}

void SettingsPresenter::openPrivacySettings() {
    if (!viewModel_) return;
    genericHaptic();
    dismiss();
    viewModel_->privacy().setIsShowingSettingsSheet(true);
}

} // namespace tessavo
