#include "Views/Settings/PrivacySettingsPresenter.h"

#include "Foundation/RawEnum.h"
#include "Services/AppAppearance.h"
#include "ViewModels/GameFeedback.h"
#include "ViewModels/PrivacyPart.h"
#include "Views/Settings/PrivacySettingsRules.h"
#include "ViewModels/QmlValues.h"

namespace tessavo {

PrivacySettingsPresenter::PrivacySettingsPresenter(QObject* parent) : QObject(parent) {
    connect(&AppAppearance::shared(), &AppAppearance::systemColorSchemeChanged, this, [this] { told_.tell(); });
}

void PrivacySettingsPresenter::setPrivacy(PrivacyPart* privacy) {
    if (privacy == privacy_) return;
    if (privacy_) disconnect(privacy_, nullptr, this, nullptr);
    privacy_ = privacy;
    if (privacy) {
        for (const auto signal : {&PrivacyPart::settingsChanged, &PrivacyPart::safetyServiceChanged,
                                  &PrivacyPart::spoofDetectorChanged})
            connect(privacy, signal, this, [this] { told_.tell(); });
    }
    emit inputsChanged();
    told_.tell();
}

void PrivacySettingsPresenter::setReads(QObject* reads) {
    if (!reads_.assign(reads)) return;
    readsChanged();
}

void PrivacySettingsPresenter::readsChanged() {
    settled_.forget();
    settled_.follow(reads_.object());
    // The rivals' preview shows the player's own name, and the sheet follows the theme.
    if (auto* reads = reads_.get()) {
        const auto request = [this] { settled_.request(); };
        settled_.keep(reads->observePlayer(&settled_, request));
        settled_.keep(reads->observeAppearance(&settled_, request));
    }
    emit inputsChanged();
    told_.tell();
}

void PrivacySettingsPresenter::setCommands(QObject* commands) {
    if (!commands_.assign(commands)) return;
    emit inputsChanged();
}

bool PrivacySettingsPresenter::isDark() const {
    const bool systemDark = AppAppearance::shared().isSystemDark();
    return privacysheet::isDark(reads_ ? reads_->colorSchemePreference() : std::nullopt, systemDark);
}

QColor PrivacySettingsPresenter::cyan() const { return privacysheet::standardColors(isDark()).cyan; }
QColor PrivacySettingsPresenter::orange() const { return privacysheet::standardColors(isDark()).orange; }
QColor PrivacySettingsPresenter::red() const { return privacysheet::standardColors(isDark()).red; }

QVariantList PrivacySettingsPresenter::modes() const {
    QVariantList list;
    const auto selected = privacy_ ? privacy_->settings().usernamePrivacyMode : UsernamePrivacyMode::alliesOnly;
    for (const auto mode : allCases<UsernamePrivacyMode>())
        list.append(QVariantMap{{QStringLiteral("name"), toQmlText(rawValue(mode))},
                                {QStringLiteral("label"), QString::fromStdString(displayName(mode))},
                                {QStringLiteral("isSelected"), mode == selected}});
    return list;
}

QString PrivacySettingsPresenter::modeExplanation() const {
    if (!privacy_) return {};
    return QString::fromStdString(description(privacy_->settings().usernamePrivacyMode));
}

QString PrivacySettingsPresenter::previewNameForRivals() const {
    if (!privacy_ || !reads_) return {};
    return QString::fromStdString(privacysheet::previewNameForRivals(privacy_->settings(), reads_->localPlayerState()));
}

bool PrivacySettingsPresenter::delaysStrideBroadcast() const {
    return privacy_ && privacy_->settings().delayStrideBroadcastUntilCompleted;
}

QVariantList PrivacySettingsPresenter::fairPlayRows() const {
    QVariantList list;
    const std::size_t zones = privacy_ ? privacy_->spoofDetector().restrictedZones.size() : 0;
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
            {QStringLiteral("isOn"), privacy_ && privacysheet::isOptedIn(privacy_->settings(), row.category)}});
    return list;
}

QStringList PrivacySettingsPresenter::blockedPlayers() const {
    QStringList list;
    if (!privacy_) return list;
    for (const auto& id : privacysheet::blockedPlayerList(privacy_->safetyService().currentBlockedPlayerIDs()))
        list.append(QString::fromStdString(id));
    return list;
}

void PrivacySettingsPresenter::genericHaptic() {
    if (commands_) commands_->playCue(FeedbackCue::genericHaptic);
}

void PrivacySettingsPresenter::chooseMode(const QString& name) {
    const auto mode = fromRawValue<UsernamePrivacyMode>(name.toStdString());
    if (!privacy_ || !mode) return;
    genericHaptic();
    privacy_->setUsernamePrivacyMode(*mode);
}

void PrivacySettingsPresenter::setDelayedStrideBroadcast(bool enabled) {
    if (!privacy_) return;
    genericHaptic();
    privacy_->setDelayedStrideBroadcast(enabled);
}

void PrivacySettingsPresenter::setAlert(const QString& name, bool enabled) {
    const auto category = fromRawValue<GameNotificationCategory>(name.toStdString());
    if (!privacy_ || !category) return;
    genericHaptic();
    privacy_->setNotificationPreference(*category, enabled);
}

void PrivacySettingsPresenter::unblock(const QString& playerID) {
    if (!privacy_) return;
    genericHaptic();
    privacy_->unblockPlayer(playerID.toStdString());
}

void PrivacySettingsPresenter::done() {
    if (!privacy_) return;
    genericHaptic();
    privacy_->setIsShowingSettingsSheet(false);
}

} // namespace tessavo
