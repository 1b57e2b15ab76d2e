/*
 * Runs a prompt for a player's display name, with the draft, its availability status and a
 * submitting flag as its state. Each edit goes through runCheck(), which settles what it can
 * locally and otherwise asks the reads object after a delay. A generation number ties each answer
 * to the draft it was asked for. submitName() sends the draft through the commands object and
 * takes over the status that comes back. Both requests are coroutines that may finish after the
 * presenter is gone, so they reach it through a QPointer.
 */
#include "Views/Settings/DisplayNamePromptPresenter.h"

#include "Foundation/RawEnum.h"
#include "Models/PlayerDisplayNameValidator.h"
#include "Platform/Scheduler.h"
#include "Services/GameCenterService.h"
#include "ViewModels/GameFeedback.h"
#include "ViewModels/QmlValues.h"

#include <QCoroTask>

namespace tessavo {

DisplayNamePromptPresenter::DisplayNamePromptPresenter(QObject* parent) : QObject(parent) {}

// The timers stop with the presenter: a check still waiting is never sent.
DisplayNamePromptPresenter::~DisplayNamePromptPresenter() = default;

// Both timers were made by the commands object and serve the inputs of that time. A waiting check
// is dropped, and the next runCheck() makes its timer from the present commands.
void DisplayNamePromptPresenter::inputsReplaced() {
    checkTimer_.reset();
    focusTimer_.reset();
}

void DisplayNamePromptPresenter::setReads(QObject* reads) {
    if (!reads_.assign(reads)) return;
    inputsReplaced();
    readsChanged();
}

void DisplayNamePromptPresenter::readsChanged() {
    settled_.forget();
    settled_.follow(reads_.object());
    if (auto* reads = reads_.get()) settled_.keep(reads->observeNamePrompt(&settled_, [this] { settled_.request(); }));
    emit inputsChanged();
    tell();
}

void DisplayNamePromptPresenter::setCommands(QObject* commands) {
    if (!commands_.assign(commands)) return;
    inputsReplaced();
    // No tell() follows, because none of the displayed figures reads the commands object.
    emit inputsChanged();
}

void DisplayNamePromptPresenter::setDraftName(const QString& name) {
    // An unchanged name stops here, so a text field writing its own value back starts neither
    // another check nor a loop of signals.
    if (name == draftName_) return;
    draftName_ = name;
    emit draftNameChanged();
    // The counter and the submit state depend on the draft itself. runCheck() may leave the status
    // as it was, say checking before and after, and setAvailability() would then announce nothing.
    tell();
    runCheck();
}

nameprompt::AvailabilityRow DisplayNamePromptPresenter::availabilityRow() const {
    // While tell() holds a row, the symbol, text, tint and line count all come from it; otherwise
    // the row is worked out from the current status.
    return heldRow_ ? *heldRow_ : nameprompt::availabilityRow(availability_);
}

void DisplayNamePromptPresenter::tell() {
    told_.tellHolding(heldRow_, [this] { return nameprompt::availabilityRow(availability_); });
}

QString DisplayNamePromptPresenter::title() const { return toQmlText(nameprompt::title(canDismiss())); }

// Without a reads object the prompt counts as not dismissible, and dismiss() does nothing.
bool DisplayNamePromptPresenter::canDismiss() const { return reads_ && reads_->canDismissNamePrompt(); }

bool DisplayNamePromptPresenter::canSubmit() const {
    return nameprompt::canSubmit(isSubmitting_, draftName_.toStdString(), availability_);
}

QString DisplayNamePromptPresenter::counterText() const { return toQmlText(nameprompt::counterText(draftName_.toStdString())); }

bool DisplayNamePromptPresenter::counterIsOverLimit() const {
    return nameprompt::counterIsOverLimit(draftName_.toStdString());
}

QString DisplayNamePromptPresenter::availability() const { return toQmlText(nameprompt::kindName(availability_.kind)); }

QString DisplayNamePromptPresenter::availabilitySymbol() const {
    return toQmlText(availabilityRow().symbol);
}

bool DisplayNamePromptPresenter::showsAvailabilitySpinner() const {
    return availabilityRow().showsSpinner;
}

QString DisplayNamePromptPresenter::availabilityText() const {
    return toQmlText(availabilityRow().text);
}

QString DisplayNamePromptPresenter::availabilityColorToken() const {
    return toQmlText(rawValue(availabilityRow().tint.token));
}

bool DisplayNamePromptPresenter::availabilityIsRulesLine() const {
    return availabilityRow().isRulesLine;
}

int DisplayNamePromptPresenter::availabilityMaximumLineCount() const {
    return availabilityRow().maximumLineCount;
}

QString DisplayNamePromptPresenter::fieldBorderToken() const {
    return toQmlText(rawValue(nameprompt::fieldBorder(availability_.kind).token));
}

double DisplayNamePromptPresenter::fieldBorderOpacity() const {
    return nameprompt::fieldBorder(availability_.kind).opacity;
}

QString DisplayNamePromptPresenter::gameServiceSuggestion() const {
    if (!reads_) return {};
    const GameCenterService& service = reads_->gameService();
    const auto suggestion =
        nameprompt::gameServiceSuggestion(service.isAuthenticated(), service.playerAlias(), draftName_.toStdString());
    return suggestion ? QString::fromStdString(*suggestion) : QString();
}

QString DisplayNamePromptPresenter::confirmTitle() const {
    return isSubmitting_ ? QStringLiteral("Registering...") : QStringLiteral("Confirm Display Name");
}

void DisplayNamePromptPresenter::setAvailability(DisplayNameAvailabilityStatus status) {
    if (status == availability_) return;
    availability_ = std::move(status);
    tell();
}

void DisplayNamePromptPresenter::appeared() {
    if (!reads_ || !commands_) return;
    // Only an empty draft is filled in, so coming back on screen keeps what the player typed. The
    // field is set directly because setDraftName() would run a check of its own before the one
    // below.
    if (draftName_.isEmpty()) {
        draftName_ = QString::fromStdString(reads_->suggestedDisplayName());
        emit draftNameChanged();
        tell();
    }
    runCheck();
    focusTimer_ = commands_->makeTimer([this] { emit focusRequested(); });
    focusTimer_->start(focusDelaySeconds, false);
}

void DisplayNamePromptPresenter::runCheck() {
    // The number goes up on every run, even when the local check decides, so an answer still on
    // its way is discarded. If a request left with generation 4 and the player types again, the
    // counter is 5 and the answer for 4 is ignored.
    ++checkGeneration_;
    if (checkTimer_) checkTimer_->stop();
    if (auto decided = nameprompt::localCheck(draftName_.toStdString())) {
        setAvailability(std::move(*decided));
        return;
    }
    setAvailability({DisplayNameAvailabilityStatus::Kind::checking, {}});
    if (!reads_ || !commands_) return;
    // One timer serves all edits: it is stopped above and started again here, so each keystroke
    // puts the request off by the full delay.
    if (!checkTimer_) checkTimer_ = commands_->makeTimer([this] { startBackendCheck(); });
    checkTimer_->start(checkDelaySeconds, false);
}

void DisplayNamePromptPresenter::startBackendCheck() {
    if (!reads_) return;
    // The lambda captures nothing and takes its state as parameters. Coroutine parameters are
    // copied into the coroutine's frame, whereas captures would vanish with the temporary lambda
    // at the end of this statement.
    [](QPointer<DisplayNamePromptPresenter> self, SettingsReads* reads, std::uint64_t generation,
       std::string draft) -> QCoro::Task<> {
        const DisplayNameAvailabilityStatus status = co_await reads->checkNameAvailability(std::move(draft));
        // An answer about a draft that has changed since would describe the wrong name.
        if (!self || self->checkGeneration_ != generation) co_return;
        self->setAvailability(status);
    }(this, reads_.get(), checkGeneration_, draftName_.toStdString());
}

void DisplayNamePromptPresenter::submitName() {
    if (!commands_ || isSubmitting_) return;
    const std::string draft = draftName_.toStdString();
    if (!PlayerDisplayNameValidator::validate(draft).isValid()) return;
    // Only invalid and taken block the submission. A draft still marked checking goes through,
    // since confirmDisplayName() returns a status of its own.
    if (availability_.kind == DisplayNameAvailabilityStatus::Kind::invalid ||
        availability_.kind == DisplayNameAvailabilityStatus::Kind::taken)
        return;
    // Set before the request starts, so a second tap during the wait is turned away by the guard
    // at the top.
    isSubmitting_ = true;
    tell();
    // The commands are held as handed: the haptic plays after the prompt has gone, not after the view model.
    [](QPointer<DisplayNamePromptPresenter> self, PresenterInput<SettingsCommands> commands,
       std::string name) -> QCoro::Task<> {
        const DisplayNameAvailabilityStatus status = co_await commands->confirmDisplayName(std::move(name));
        // A success has already closed the prompt; its haptic still plays.
        if (self) {
            self->isSubmitting_ = false;
            // Assigned directly rather than through setAvailability(), which tells nothing when
            // the status is equal; the button title still has to change back from
            // "Registering...". One tell() then covers both fields.
            self->availability_ = status;
            self->tell();
        }
        if (commands)
            commands->playCue(status.kind == DisplayNameAvailabilityStatus::Kind::available
                                  ? FeedbackCue::triggerPanelDismiss
                                  : FeedbackCue::triggerCombatDefeat);
    }(this, commands_, draft);
}

void DisplayNamePromptPresenter::dismiss() {
    // The prompt cannot be closed by hand while a submission is running.
    if (!commands_ || !canDismiss() || isSubmitting_) return;
    commands_->closeNamePrompt();
}

void DisplayNamePromptPresenter::useGameServiceSuggestion() {
    // The suggestion is worked out anew at the tap, so one that no longer applies comes back empty
    // and is ignored. Going through setDraftName() gives it the same check as typed text.
    const QString suggestion = gameServiceSuggestion();
    if (!suggestion.isEmpty()) setDraftName(suggestion);
}

} // namespace tessavo
