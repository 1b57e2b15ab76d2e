/*
 * Lets a screen highlight one playstyle and record it on confirmation. The starting style and card
 * taps both go through highlight(), which changes the field and signals only on a real move;
 * confirm() then hands the highlighted style to the onboarding part.
 */
#include "Views/Onboarding/PlaystyleSelectionPresenter.h"

#include "ViewModels/OnboardingPart.h"
#include "Views/Onboarding/FirstRunRules.h"
#include "ViewModels/QmlValues.h"

namespace tessavo {

namespace {

// This raw value is the card's id, and chooseCard() parses the same text back into the enum.
QString raw(Playstyle style) { return toQmlText(std::string(rawValue(style))); }

} // namespace

PlaystyleSelectionPresenter::PlaystyleSelectionPresenter(QObject* parent) : QObject(parent) {}

void PlaystyleSelectionPresenter::setOnboarding(OnboardingPart* onboarding) {
    if (onboarding == onboarding_) return;
    onboarding_ = onboarding;
    emit onboardingChanged();
    // A null part does not use up the single read, so the first real part still sets the
    // highlight. If its style is explorer, highlight() emits nothing, as the field starts there.
    if (onboarding && !hasReadRecordedStyle_) {
        hasReadRecordedStyle_ = true;
        highlight(onboarding->selectedPlaystyle().value_or(Playstyle::explorer));
    }
}

void PlaystyleSelectionPresenter::highlight(Playstyle style) {
    if (style == selectedStyle_) return;
    selectedStyle_ = style;
    emit selectedStyleChanged();
    emit confirmTitleChanged();
}

QString PlaystyleSelectionPresenter::selectedStyle() const { return raw(selectedStyle_); }

QVariantList PlaystyleSelectionPresenter::cards() const {
    QVariantList list;
    for (const auto& [style, name] : EnumTraits<Playstyle>::cases) {
        QStringList goals;
        for (const auto& goal : starterGoalsSummary(style)) goals.append(toQmlText(goal));
        list.append(QVariantMap{
            {"id", raw(style)},
            {"icon", toQmlText(icon(style))},
            {"displayName", toQmlText(displayName(style))},
            {"badgeTitle", toQmlText(badgeTitle(style))},
            {"subtitle", toQmlText(subtitle(style))},
            {"description", toQmlText(description(style))},
            {"goals", goals},
            {"accent", firstrun::colorFromHex(accentColorHex(style))},
        });
    }
    return list;
}

QString PlaystyleSelectionPresenter::confirmTitle() const {
    return QStringLiteral("Select ") + toQmlText(displayName(selectedStyle_));
}

void PlaystyleSelectionPresenter::chooseCard(const QString& style) {
    const auto parsed = fromRawValue<Playstyle>(style.toStdString());
    // Text that names no playstyle leaves the highlight where it is.
    if (parsed) highlight(*parsed);
}

void PlaystyleSelectionPresenter::confirm() {
    if (!onboarding_) return;
    // The copy keeps the signal in step with what was recorded, even if a handler run by
    // selectPlaystyle() moves the highlight.
    const Playstyle style = selectedStyle_;
    onboarding_->selectPlaystyle(style);
    emit playstyleSelected(raw(style));
}

} // namespace tessavo
