#pragma once

// The display-name prompt's and the privacy sheet's hooks for the screen tests: the multiplayer half answers
// name checks and confirmations as the test scripts them, and the notification layer's recording bus counts the
// authorisation questions.

#include <QObject>
#include <QPointer>
#include <QString>

#include <algorithm>
#include <memory>
#include <string>

#include "Models/PlayerDisplayNameValidator.h"
#include "Platform/NotificationBus.h"
#include "Platform/SettingsStore.h"
#include "ViewModels/GameFeedback.h"
#include "ViewModels/GameViewModel.h"
#include "ViewModels/MultiplayerSync.h"

class ProfileScenes : public QObject {
    Q_OBJECT
public:
    std::shared_ptr<tessavo::RecordingNotificationBus> notificationBus;
    std::shared_ptr<tessavo::SettingsStore> settings;
    // "" (the offline answers: the rules, then a network error), "available", "taken" or "networkError".
    QString answerKind;
    QString errorText = QStringLiteral("The request timed out.");
    QString suggestedName;
    int checks = 0;
    int confirmations = 0;

    // Each later name check and confirmation answers `kind` (see answerKind); counters start again.
    Q_INVOKABLE void scriptNameAnswers(const QString& kind, const QString& suggested = QString()) {
        answerKind = kind;
        suggestedName = suggested;
        checks = 0;
        confirmations = 0;
    }
    Q_INVOKABLE int nameChecks() const { return checks; }
    Q_INVOKABLE int nameConfirmations() const { return confirmations; }
    Q_INVOKABLE int authorisationQuestions() const { return notificationBus ? notificationBus->availabilityQuestions : 0; }
    // The next view model starts from the default privacy choices.
    Q_INVOKABLE void forgetPrivacySettings() {
        if (settings) settings->remove(QString::fromLatin1(tessavo::PrivacyPart::settingsDefaultsKey));
    }
    Q_INVOKABLE void chooseName(QObject* viewModel, const QString& name) {
        if (auto* vm = qobject_cast<tessavo::GameViewModel*>(viewModel)) vm->setChosenPlayerDisplayName(name.toStdString());
    }
    Q_INVOKABLE void blockPlayer(QObject* viewModel, const QString& id) {
        if (auto* vm = qobject_cast<tessavo::GameViewModel*>(viewModel)) vm->privacy().blockPlayer(id.toStdString());
    }
    Q_INVOKABLE int haptics(QObject* viewModel, const QString& cue) const {
        auto* vm = qobject_cast<tessavo::GameViewModel*>(viewModel);
        const auto* recorder = vm ? dynamic_cast<const tessavo::RecordingGameFeedback*>(&vm->feedback()) : nullptr;
        return recorder ? static_cast<int>(std::count(recorder->cues.begin(), recorder->cues.end(), cue.toStdString()))
                        : 0;
    }

    tessavo::DisplayNameAvailabilityStatus answer(const std::string& name) const {
        using Status = tessavo::DisplayNameAvailabilityStatus;
        const auto validation = tessavo::PlayerDisplayNameValidator::validate(name);
        if (!validation.isValid()) return Status::invalid(*validation.errorMessage());
        const std::string normalized = *validation.normalizedValue();
        if (answerKind == QLatin1String("available")) return Status::available(normalized);
        if (answerKind == QLatin1String("taken")) return Status::taken(normalized);
        return Status::networkError(errorText.toStdString());
    }
};

// The offline multiplayer half, with the names answered as the scenes say. A confirmed name closes the prompt,
// as the backend's half does once the name is registered.
class ScriptedNameSync final : public tessavo::OfflineMultiplayerSync {
public:
    ScriptedNameSync(tessavo::GameViewModel& viewModel, ProfileScenes& scenes) : viewModel_(&viewModel), scenes_(scenes) {}

    std::string suggestedPlayerDisplayName() const override { return scenes_.suggestedName.toStdString(); }
    QCoro::Task<tessavo::DisplayNameAvailabilityStatus> checkDisplayNameAvailability(std::string name) override {
        ++scenes_.checks;
        co_return scenes_.answer(name);
    }
    QCoro::Task<tessavo::DisplayNameAvailabilityStatus> confirmPlayerDisplayName(std::string name) override {
        ++scenes_.confirmations;
        const auto status = scenes_.answer(name);
        if (status.kind == tessavo::DisplayNameAvailabilityStatus::Kind::available && viewModel_) {
            viewModel_->setChosenPlayerDisplayName(status.text);
            viewModel_->setCanDismissDisplayNamePrompt(false);
            viewModel_->setIsShowingDisplayNamePrompt(false);
            viewModel_->setStatusBanner("🪪 Commander name set: " + status.text);
        }
        co_return status;
    }

private:
    QPointer<tessavo::GameViewModel> viewModel_;
    ProfileScenes& scenes_;
};
