#include "Views/Inspector/TileReportPresenter.h"

#include "Platform/Scheduler.h"
#include "ViewModels/GameFeedback.h"
#include "ViewModels/PrivacyPart.h"
#include "ViewModels/QmlValues.h"

namespace tessavo {

TileReportPresenter::TileReportPresenter(QObject* parent) : QObject(parent) {}

TileReportPresenter::~TileReportPresenter() = default;

void TileReportPresenter::setPrivacy(PrivacyPart* privacy) {
    if (privacy == privacy_) return;
    privacy_ = privacy;
    emit inputsChanged();
    told_.tell();
}

void TileReportPresenter::setReads(QObject* reads) {
    if (!reads_.assign(reads)) return;
    readsChanged();
}

void TileReportPresenter::readsChanged() {
    settled_.forget();
    settled_.follow(reads_.object());
    // The owner line follows the world and the names shown.
    if (auto* reads = reads_.get())
        settled_.keep(reads->observeInspectorReads(&settled_, [this] { settled_.request(); }));
    emit inputsChanged();
    told_.tell();
}

void TileReportPresenter::setCommands(QObject* commands) {
    if (!commands_.assign(commands)) return;
    emit inputsChanged();
}

QVariant TileReportPresenter::coordinate() const { return toQmlHex(coordinate_); }

void TileReportPresenter::setCoordinate(const QVariant& coordinate) {
    const auto hex = fromQmlHex(coordinate);
    if (hex == coordinate_) return;
    coordinate_ = hex;
    emit coordinateChanged();
    told_.tell();
}

QString TileReportPresenter::title() const {
    if (!coordinate_) return {};
    return QStringLiteral("Tile (%1, %2)").arg(coordinate_->q).arg(coordinate_->r);
}

QString TileReportPresenter::ownerLine() const {
    if (!reads_ || !privacy_ || !coordinate_) return {};
    const auto owner = reads_->inspectedTile(*coordinate_).ownership.ownerID();
    if (!owner) return QStringLiteral("Unclaimed Wild Hex");
    return QStringLiteral("Owner: ") + QString::fromStdString(privacy_->effectiveDisplayName(*owner));
}

QVariantList TileReportPresenter::reasons() const {
    QVariantList list;
    for (const auto reason : allCases<TileReportReason>()) {
        list.append(QVariantMap{{QStringLiteral("name"), toQmlText(rawValue(reason))},
                                {QStringLiteral("emoji"), toQmlText(badgeEmoji(reason))},
                                {QStringLiteral("label"), toQmlText(displayName(reason))},
                                {QStringLiteral("isSelected"), reason == selectedReason_}});
    }
    return list;
}

QString TileReportPresenter::selectedReasonName() const { return toQmlText(rawValue(selectedReason_)); }

void TileReportPresenter::setDetailsText(const QString& value) {
    if (value == detailsText_) return;
    detailsText_ = value;
    emit detailsTextChanged();
}

QString TileReportPresenter::submitTitle() const {
    return hasSubmitted_ ? QStringLiteral("Report Submitted") : QStringLiteral("Submit Report");
}

QString TileReportPresenter::submitSymbol() const {
    return hasSubmitted_ ? QStringLiteral("checkmark") : QStringLiteral("paperplane.fill");
}

void TileReportPresenter::panelDismissHaptic() {
    if (commands_) commands_->playCue(FeedbackCue::triggerPanelDismiss);
}

void TileReportPresenter::selectReason(const QString& name) {
    const auto reason = fromRawValue<TileReportReason>(name.toStdString());
    if (!reason) return;
    panelDismissHaptic();
    selectedReason_ = *reason;
    told_.tell();
}

void TileReportPresenter::submit() {
    // The button is disabled once sent: a report goes out at most once per form.
    if (!privacy_ || !commands_ || !coordinate_ || hasSubmitted_ || hasDismissed_) return;
    panelDismissHaptic();
    privacy_->submitTileReport(*coordinate_, selectedReason_, detailsText_.toStdString());
    hasSubmitted_ = true;
    told_.tell();
    dismissTimer_ = commands_->makeTimer([this] { dismiss(); });
    dismissTimer_->start(dismissDelaySeconds, false);
}

void TileReportPresenter::cancel() {
    if (hasDismissed_) return;
    panelDismissHaptic();
    dismiss();
}

void TileReportPresenter::dismiss() {
    if (hasDismissed_) return;
    hasDismissed_ = true;
    if (dismissTimer_) dismissTimer_->stop();
    // Only this form's own tile: a sheet opened since for another tile stays.
    if (privacy_ && coordinate_ && privacy_->reportingTileCoordinate() == coordinate_)
        privacy_->setReportingTileCoordinate(std::nullopt);
    emit dismissed();
}

} // namespace tessavo
