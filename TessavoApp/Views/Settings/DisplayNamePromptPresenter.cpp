#include "Views/Settings/DisplayNamePromptPresenter.h"

#include "Foundation/RawEnum.h"
#include "Models/PlayerDisplayNameValidator.h"
#include "Platform/Scheduler.h"
#include "Services/GameCenterService.h"
#include "ViewModels/GameFeedback.h"
#include "ViewModels/GameViewModel.h"
#include "ViewModels/MultiplayerSync.h"
#include "Views/Settings/DisplayNamePromptRules.h"
#include "ViewModels/QmlValues.h"

#include <QCoroTask>

namespace tessavo {

DisplayNamePromptPresenter::DisplayNamePromptPresenter(QObject* parent) : QObject(parent) {}

// The timers stop with the presenter: a check still waiting is never sent.
DisplayNamePromptPresenter::~DisplayNamePromptPresenter() = default;

void DisplayNamePromptPresenter::setViewModel(GameViewModel* viewModel) {
    if (viewModel == viewModel_) return;
    if (viewModel_) {
        disconnect(viewModel_, nullptr, this, nullptr);
        disconnect(&viewModel_->gameCenter(), nullptr, this, nullptr);
    }
    checkTimer_.reset();
    focusTimer_.reset();
    viewModel_ = viewModel;
    if (viewModel) {
        connect(viewModel, &GameViewModel::canDismissDisplayNamePromptChanged, this,
                &DisplayNamePromptPresenter::changed);
        connect(&viewModel->gameCenter(), &GameCenterService::isAuthenticatedChanged, this,
                &DisplayNamePromptPresenter::changed);
        connect(&viewModel->gameCenter(), &GameCenterService::playerAliasChanged, this,
                &DisplayNamePromptPresenter::changed);
    }
    emit viewModelChanged();
    emit changed();
}

void DisplayNamePromptPresenter::setDraftName(const QString& name) {
    if (name == draftName_) return;
    draftName_ = name;
    emit draftNameChanged();
    emit changed();
    runCheck();
}

QString DisplayNamePromptPresenter::title() const { return toQmlText(nameprompt::title(canDismiss())); }

bool DisplayNamePromptPresenter::canDismiss() const { return viewModel_ && viewModel_->canDismissDisplayNamePrompt(); }

bool DisplayNamePromptPresenter::canSubmit() const {
    return nameprompt::canSubmit(isSubmitting_, draftName_.toStdString(), availability_);
}

QString DisplayNamePromptPresenter::counterText() const { return toQmlText(nameprompt::counterText(draftName_.toStdString())); }

bool DisplayNamePromptPresenter::counterIsOverLimit() const {
    return nameprompt::counterIsOverLimit(draftName_.toStdString());
}

QString DisplayNamePromptPresenter::availability() const { return toQmlText(nameprompt::kindName(availability_.kind)); }

QString DisplayNamePromptPresenter::availabilitySymbol() const {
    return toQmlText(nameprompt::availabilityRow(availability_).symbol);
}

bool DisplayNamePromptPresenter::showsAvailabilitySpinner() const {
    return nameprompt::availabilityRow(availability_).showsSpinner;
}

QString DisplayNamePromptPresenter::availabilityText() const {
    return toQmlText(nameprompt::availabilityRow(availability_).text);
}

QString DisplayNamePromptPresenter::availabilityColorToken() const {
    return toQmlText(rawValue(nameprompt::availabilityRow(availability_).tint.token));
}

bool DisplayNamePromptPresenter::availabilityIsRulesLine() const {
    return nameprompt::availabilityRow(availability_).isRulesLine;
}

int DisplayNamePromptPresenter::availabilityMaximumLineCount() const {
    return nameprompt::availabilityRow(availability_).maximumLineCount;
}

QString DisplayNamePromptPresenter::fieldBorderToken() const {
    return toQmlText(rawValue(nameprompt::fieldBorder(availability_.kind).token));
}

double DisplayNamePromptPresenter::fieldBorderOpacity() const {
    return nameprompt::fieldBorder(availability_.kind).opacity;
}

QString DisplayNamePromptPresenter::gameServiceSuggestion() const {
    if (!viewModel_) return {};
    const GameCenterService& service = viewModel_->gameCenter();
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
    emit changed();
}

void DisplayNamePromptPresenter::appeared() {
    if (!viewModel_) return;
    if (draftName_.isEmpty()) {
        draftName_ = QString::fromStdString(viewModel_->multiplayerSync().suggestedPlayerDisplayName());
        emit draftNameChanged();
        emit changed();
    }
    runCheck();
    focusTimer_ = viewModel_->environment().scheduler->makeTimer([this] { emit focusRequested(); });
    focusTimer_->start(focusDelaySeconds, false);
}

void DisplayNamePromptPresenter::runCheck() {
    ++checkGeneration_;
    if (checkTimer_) checkTimer_->stop();
    if (auto decided = nameprompt::localCheck(draftName_.toStdString())) {
        setAvailability(std::move(*decided));
        return;
    }
    setAvailability({DisplayNameAvailabilityStatus::Kind::checking, {}});
    if (!viewModel_) return;
    if (!checkTimer_) checkTimer_ = viewModel_->environment().scheduler->makeTimer([this] { startBackendCheck(); });
    checkTimer_->start(checkDelaySeconds, false);
}

void DisplayNamePromptPresenter::startBackendCheck() {
    if (!viewModel_) return;
    [](QPointer<DisplayNamePromptPresenter> self, QPointer<GameViewModel> viewModel, std::uint64_t generation,
       std::string draft) -> QCoro::Task<> {
        const DisplayNameAvailabilityStatus status =
            co_await viewModel->multiplayerSync().checkDisplayNameAvailability(std::move(draft));
        // An answer about a draft that has changed since would describe the wrong name.
        if (!self || self->checkGeneration_ != generation) co_return;
        self->setAvailability(status);
    }(this, viewModel_, checkGeneration_, draftName_.toStdString());
}

void DisplayNamePromptPresenter::submitName() {
    if (!viewModel_ || isSubmitting_) return;
    const std::string draft = draftName_.toStdString();
    if (!PlayerDisplayNameValidator::validate(draft).isValid()) return;
    if (availability_.kind == DisplayNameAvailabilityStatus::Kind::invalid ||
        availability_.kind == DisplayNameAvailabilityStatus::Kind::taken)
        return;
    isSubmitting_ = true;
    emit changed();
    [](QPointer<DisplayNamePromptPresenter> self, QPointer<GameViewModel> viewModel,
       std::string name) -> QCoro::Task<> {
        const DisplayNameAvailabilityStatus status =
            co_await viewModel->multiplayerSync().confirmPlayerDisplayName(std::move(name));
        // A success has already closed the prompt; its haptic still plays.
        if (self) {
            self->isSubmitting_ = false;
            self->availability_ = status;
            emit self->changed();
        }
        if (viewModel)
            viewModel->feedback().perform(status.kind == DisplayNameAvailabilityStatus::Kind::available
                                              ? FeedbackCue::triggerPanelDismiss
                                              : FeedbackCue::triggerCombatDefeat);
    }(this, viewModel_, draft);
}

void DisplayNamePromptPresenter::dismiss() {
    if (!viewModel_ || !canDismiss() || isSubmitting_) return;
    viewModel_->setIsShowingDisplayNamePrompt(false);
}

void DisplayNamePromptPresenter::useGameServiceSuggestion() {
    const QString suggestion = gameServiceSuggestion();
    if (!suggestion.isEmpty()) setDraftName(suggestion);
}

} // namespace tessavo
