#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <memory>

#include "ViewModels/DisplayNameAvailabilityStatus.h"
#include "ViewModels/PresenterInput.h"
#include "ViewModels/SettingsReads.h"
#include "Views/PresenterRefresh.h"
#include "Views/Settings/DisplayNamePromptRules.h"
#include "Views/ToldProperties.h"

#include <optional>

namespace tessavo {

class Timer;

// The display-name prompt's own state and rules: the draft, the latest availability, the submission. Each draft
// is checked by the rules at once and, when they take it, by the backend 280 ms after the last change; a newer
// draft or the prompt's removal cancels a check still waiting. The field is focused 0.18 s after the prompt
// appears. Storing and registering the name are the view model's. One presenter per showing of the prompt. Each
// figure is told by its own signal, only when it reads differently.
class DisplayNamePromptPresenter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Objects implementing SettingsReads and SettingsCommands (the view model).
    Q_PROPERTY(QObject* reads READ readsObject WRITE setReads NOTIFY inputsChanged)
    Q_PROPERTY(QObject* commands READ commandsObject WRITE setCommands NOTIFY inputsChanged)
    Q_PROPERTY(QString draftName READ draftName WRITE setDraftName NOTIFY draftNameChanged)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(bool canDismiss READ canDismiss NOTIFY canDismissChanged)
    Q_PROPERTY(bool isSubmitting READ isSubmitting NOTIFY isSubmittingChanged)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY canSubmitChanged)
    Q_PROPERTY(QString counterText READ counterText NOTIFY counterTextChanged)
    Q_PROPERTY(bool counterIsOverLimit READ counterIsOverLimit NOTIFY counterIsOverLimitChanged)
    // "idle", "checking", "available", "invalid", "taken" or "networkError".
    Q_PROPERTY(QString availability READ availability NOTIFY availabilityChanged)
    Q_PROPERTY(QString availabilitySymbol READ availabilitySymbol NOTIFY availabilitySymbolChanged)
    Q_PROPERTY(bool showsAvailabilitySpinner READ showsAvailabilitySpinner NOTIFY showsAvailabilitySpinnerChanged)
    Q_PROPERTY(QString availabilityText READ availabilityText NOTIFY availabilityTextChanged)
    Q_PROPERTY(QString availabilityColorToken READ availabilityColorToken NOTIFY availabilityColorTokenChanged)
    Q_PROPERTY(bool availabilityIsRulesLine READ availabilityIsRulesLine NOTIFY availabilityIsRulesLineChanged)
    Q_PROPERTY(int availabilityMaximumLineCount READ availabilityMaximumLineCount
                   NOTIFY availabilityMaximumLineCountChanged)
    Q_PROPERTY(QString fieldBorderToken READ fieldBorderToken NOTIFY fieldBorderTokenChanged)
    Q_PROPERTY(double fieldBorderOpacity READ fieldBorderOpacity NOTIFY fieldBorderOpacityChanged)
    // Empty: no chip.
    Q_PROPERTY(QString gameServiceSuggestion READ gameServiceSuggestion NOTIFY gameServiceSuggestionChanged)
    Q_PROPERTY(QString confirmTitle READ confirmTitle NOTIFY confirmTitleChanged)

public:
    static constexpr double checkDelaySeconds = 0.28;
    static constexpr double focusDelaySeconds = 0.18;

    explicit DisplayNamePromptPresenter(QObject* parent = nullptr);
    ~DisplayNamePromptPresenter() override;

    QObject* readsObject() const { return reads_.object(); }
    void setReads(QObject* reads);
    QObject* commandsObject() const { return commands_.object(); }
    void setCommands(QObject* commands);
    QString draftName() const { return draftName_; }
    void setDraftName(const QString& name);

    QString title() const;
    bool canDismiss() const;
    bool isSubmitting() const { return isSubmitting_; }
    bool canSubmit() const;
    QString counterText() const;
    bool counterIsOverLimit() const;
    const DisplayNameAvailabilityStatus& availabilityStatus() const { return availability_; }
    QString availability() const;
    QString availabilitySymbol() const;
    bool showsAvailabilitySpinner() const;
    QString availabilityText() const;
    QString availabilityColorToken() const;
    bool availabilityIsRulesLine() const;
    int availabilityMaximumLineCount() const;
    QString fieldBorderToken() const;
    double fieldBorderOpacity() const;
    QString gameServiceSuggestion() const;
    QString confirmTitle() const;

    // The prompt is shown: an empty draft takes the suggested name, the draft is checked, and the field asks
    // for the keyboard 0.18 s later.
    Q_INVOKABLE void appeared();
    // The confirm button and the field's Return: nothing while submitting or while the draft is refused.
    Q_INVOKABLE void submitName();
    // The close and Cancel buttons: only while the prompt may be closed and nothing is submitting.
    Q_INVOKABLE void dismiss();
    Q_INVOKABLE void backdropTapped() { dismiss(); }
    Q_INVOKABLE void useGameServiceSuggestion();

signals:
    void inputsChanged();
    void draftNameChanged();
    void titleChanged();
    void canDismissChanged();
    void isSubmittingChanged();
    void canSubmitChanged();
    void counterTextChanged();
    void counterIsOverLimitChanged();
    void availabilityChanged();
    void availabilitySymbolChanged();
    void showsAvailabilitySpinnerChanged();
    void availabilityTextChanged();
    void availabilityColorTokenChanged();
    void availabilityIsRulesLineChanged();
    void availabilityMaximumLineCountChanged();
    void fieldBorderTokenChanged();
    void fieldBorderOpacityChanged();
    void gameServiceSuggestionChanged();
    void confirmTitleChanged();
    void focusRequested();

private:
    void runCheck();
    void startBackendCheck();
    void setAvailability(DisplayNameAvailabilityStatus status);
    void readsChanged();
    // The row under the field, from the held availability.
    nameprompt::AvailabilityRow availabilityRow() const;
    // Tells the figures that moved, the row under the field worked out once for all of them.
    void tell();
    // A new input: the timers of the old one stop.
    void inputsReplaced();

    PresenterInput<SettingsReads> reads_;
    PresenterInput<SettingsCommands> commands_;
    ToldProperties told_{this, &DisplayNamePromptPresenter::inputsChanged,
                         &DisplayNamePromptPresenter::draftNameChanged};
    PresenterRefresh settled_{[this] { tell(); }, this};
    std::optional<nameprompt::AvailabilityRow> heldRow_;
    QString draftName_;
    DisplayNameAvailabilityStatus availability_;
    bool isSubmitting_ = false;
    // Which check is current: each draft change starts a new one; an answer to an older one is dropped.
    std::uint64_t checkGeneration_ = 0;
    std::unique_ptr<Timer> checkTimer_;
    std::unique_ptr<Timer> focusTimer_;
};

} // namespace tessavo
