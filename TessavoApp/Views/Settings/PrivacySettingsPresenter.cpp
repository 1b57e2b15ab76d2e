#include "Views/Settings/PrivacySettingsPresenter.h"

#include "Foundation/RawEnum.h"
#include "Services/AppAppearance.h"
#include "ViewModels/GameFeedback.h"
#include "ViewModels/GameViewModel.h"
#include "Views/Settings/PrivacySettingsRules.h"
#include "ViewModels/QmlValues.h"

namespace tessavo {

PrivacySettingsPresenter::PrivacySettingsPresenter(QObject* parent) : QObject(parent) {
    connect(&AppAppearance::shared(), &AppAppearance::systemColorSchemeChanged, this,
            &PrivacySettingsPresenter::changed);
}

void PrivacySettingsPresenter::setViewModel(GameViewModel* viewModel) {
    if (viewModel == viewModel_) return;
    if (viewModel_) {
        disconnect(viewModel_, nullptr, this, nullptr);
        disconnect(&viewModel_->privacy(), nullptr, this, nullptr);
    }
    viewModel_ = viewModel;
    if (viewModel) {
        for (const auto signal : {&PrivacyPart::settingsChanged, &PrivacyPart::safetyServiceChanged,
                                  &PrivacyPart::spoofDetectorChanged})
            connect(&viewModel->privacy(), signal, this, &PrivacySettingsPresenter::changed);
        // The rivals' preview shows the player's own name, and the sheet follows the theme.
        for (const auto signal : {&GameViewModel::stateVersionChanged, &GameViewModel::displayNamesChanged,
                                  &GameViewModel::themeModeChanged})
            connect(viewModel, signal, this, &PrivacySettingsPresenter::changed);
    }
    emit viewModelChanged();
    emit changed();
}

bool PrivacySettingsPresenter::isDark() const {
    const bool systemDark = AppAppearance::shared().isSystemDark();
    return privacysheet::isDark(viewModel_ ? viewModel_->preferredColorScheme() : std::nullopt, systemDark);
}

QColor PrivacySettingsPresenter::cyan() const { return privacysheet::standardColors(isDark()).cyan; }
QColor PrivacySettingsPresenter::orange() const { return privacysheet::standardColors(isDark()).orange; }
QColor PrivacySettingsPresenter::red() const { return privacysheet::standardColors(isDark()).red; }

QVariantList PrivacySettingsPresenter::modes() const {
    QVariantList list;
    const auto selected = viewModel_ ? viewModel_->privacy().settings().usernamePrivacyMode : UsernamePrivacyMode::alliesOnly;
    for (const auto mode : allCases<UsernamePrivacyMode>())
        list.append(QVariantMap{{QStringLiteral("name"), toQmlText(rawValue(mode))},
                                {QStringLiteral("label"), QString::fromStdString(displayName(mode))},
                                {QStringLiteral("isSelected"), mode == selected}});
    return list;
}

QString PrivacySettingsPresenter::modeExplanation() const {
    if (!viewModel_) return {};
    return QString::fromStdString(description(viewModel_->privacy().settings().usernamePrivacyMode));
}

QString PrivacySettingsPresenter::previewNameForRivals() const {
    if (!viewModel_) return {};
    return QString::fromStdString(
        privacysheet::previewNameForRivals(viewModel_->privacy().settings(), viewModel_->localPlayer()));
}

bool PrivacySettingsPresenter::delaysStrideBroadcast() const {
    return viewModel_ && viewModel_->privacy().settings().delayStrideBroadcastUntilCompleted;
}

QVariantList PrivacySettingsPresenter::fairPlayRows() const {
    QVariantList list;
    const std::size_t zones = viewModel_ ? viewModel_->privacy().spoofDetector().restrictedZones.size() : 0;
    for (const auto& row : privacysheet::fairPlayRows(zones))
        list.append(QVariantMap{{QStringLiteral("title"), QString::fromStdString(row.title)},
                                {QStringLiteral("description"), QString::fromStdString(row.description)},
                                {QStringLiteral("badge"), QString::fromStdString(row.badge)},
                                {QStringLiteral("circleColor"), QString::fromStdString(row.circleColor)},
                                {QStringLiteral("badgeColor"), QString::fromStdString(row.badgeColor)}});
    return list;
}

QVariantList PrivacySettingsPresenter::alerts() const {
    QVariantList list;
    for (const auto& row : privacysheet::alertRows())
        list.append(QVariantMap{
            {QStringLiteral("category"), toQmlText(rawValue(row.category))},
            {QStringLiteral("title"), QString::fromStdString(row.title)},
            {QStringLiteral("description"), QString::fromStdString(row.description)},
            {QStringLiteral("isOn"), viewModel_ && privacysheet::isOptedIn(viewModel_->privacy().settings(), row.category)}});
    return list;
}

QStringList PrivacySettingsPresenter::blockedPlayers() const {
    QStringList list;
    if (!viewModel_) return list;
    for (const auto& id : privacysheet::blockedPlayerList(viewModel_->privacy().safetyService().currentBlockedPlayerIDs()))
        list.append(QString::fromStdString(id));
    return list;
}

void PrivacySettingsPresenter::genericHaptic() { viewModel_->feedback().perform(FeedbackCue::genericHaptic); }

void PrivacySettingsPresenter::chooseMode(const QString& name) {
    const auto mode = fromRawValue<UsernamePrivacyMode>(name.toStdString());
    if (!viewModel_ || !mode) return;
    genericHaptic();
    viewModel_->privacy().setUsernamePrivacyMode(*mode);
}

void PrivacySettingsPresenter::setDelayedStrideBroadcast(bool enabled) {
    if (!viewModel_) return;
    genericHaptic();
    viewModel_->privacy().setDelayedStrideBroadcast(enabled);
}

void PrivacySettingsPresenter::setAlert(const QString& name, bool enabled) {
    const auto category = fromRawValue<GameNotificationCategory>(name.toStdString());
    if (!viewModel_ || !category) return;
    genericHaptic();
    viewModel_->privacy().setNotificationPreference(*category, enabled);
}

void PrivacySettingsPresenter::unblock(const QString& playerID) {
    if (!viewModel_) return;
    genericHaptic();
    viewModel_->privacy().unblockPlayer(playerID.toStdString());
}

void PrivacySettingsPresenter::done() {
    if (!viewModel_) return;
    genericHaptic();
    viewModel_->privacy().setIsShowingSettingsSheet(false);
}

} // namespace tessavo
