#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

#include "Models/HexCoordinate.h"
#include "Services/Privacy/TileReport.h"
#include "ViewModels/InspectorReads.h"
#include "ViewModels/PresenterInput.h"
#include "Views/PresenterRefresh.h"
#include "Views/ToldProperties.h"

namespace tessavo {

class PrivacyPart;
class Timer;

// The tile report form: the reported tile and its owner, one reason of six, optional details, one submission
// per presentation through the privacy part's moderation service, and the form's closing (0.8 s after the
// submission, or at once on Cancel). A new form starts from the defaults.
class TileReportPresenter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("ViewModels/PrivacyPart.h")
    Q_PROPERTY(tessavo::PrivacyPart* privacy READ privacy WRITE setPrivacy NOTIFY inputsChanged)
    // Objects implementing InspectorReads and InspectorCommands (the view model).
    Q_PROPERTY(QObject* reads READ readsObject WRITE setReads NOTIFY inputsChanged)
    Q_PROPERTY(QObject* commands READ commandsObject WRITE setCommands NOTIFY inputsChanged)
    // {q, r}.
    Q_PROPERTY(QVariant coordinate READ coordinate WRITE setCoordinate NOTIFY coordinateChanged)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(QString ownerLine READ ownerLine NOTIFY ownerLineChanged)
    // Each {name, emoji, label, isSelected}, in the reasons' order.
    Q_PROPERTY(QVariantList reasons READ reasons NOTIFY reasonsChanged)
    Q_PROPERTY(QString selectedReason READ selectedReasonName NOTIFY selectedReasonChanged)
    Q_PROPERTY(QString detailsText READ detailsText WRITE setDetailsText NOTIFY detailsTextChanged)
    Q_PROPERTY(bool hasSubmitted READ hasSubmitted NOTIFY hasSubmittedChanged)
    Q_PROPERTY(QString submitTitle READ submitTitle NOTIFY submitTitleChanged)
    Q_PROPERTY(QString submitSymbol READ submitSymbol NOTIFY submitSymbolChanged)

public:
    static constexpr double dismissDelaySeconds = 0.8;

    explicit TileReportPresenter(QObject* parent = nullptr);
    ~TileReportPresenter() override;

    PrivacyPart* privacy() const { return privacy_; }
    void setPrivacy(PrivacyPart* privacy);
    QObject* readsObject() const { return reads_.object(); }
    void setReads(QObject* reads);
    QObject* commandsObject() const { return commands_.object(); }
    void setCommands(QObject* commands);
    QVariant coordinate() const;
    void setCoordinate(const QVariant& coordinate);

    QString title() const;
    QString ownerLine() const;
    QVariantList reasons() const;
    TileReportReason selectedReason() const { return selectedReason_; }
    QString selectedReasonName() const;
    QString detailsText() const { return detailsText_; }
    void setDetailsText(const QString& text);
    bool hasSubmitted() const { return hasSubmitted_; }
    QString submitTitle() const;
    QString submitSymbol() const;

    // `reason` by its raw value; an unknown one does nothing.
    Q_INVOKABLE void selectReason(const QString& reason);
    // Sends the report once; the form closes 0.8 s later.
    Q_INVOKABLE void submit();
    Q_INVOKABLE void cancel();

signals:
    void inputsChanged();
    void coordinateChanged();
    void titleChanged();
    void ownerLineChanged();
    void reasonsChanged();
    void selectedReasonChanged();
    void detailsTextChanged();
    void hasSubmittedChanged();
    void submitTitleChanged();
    void submitSymbolChanged();
    // The form closes: the sheet lets go of the reported tile.
    void dismissed();

private:
    void panelDismissHaptic();
    void dismiss();
    void readsChanged();

    QPointer<PrivacyPart> privacy_;
    PresenterInput<InspectorReads> reads_;
    PresenterInput<InspectorCommands> commands_;
    // The form's own state and the world both move its figures: each tells those that read differently.
    ToldProperties told_{this, &TileReportPresenter::inputsChanged, &TileReportPresenter::coordinateChanged,
                         &TileReportPresenter::detailsTextChanged};
    PresenterRefresh settled_{[this] { told_.tell(); }, this};
    std::optional<HexCoordinate> coordinate_;
    TileReportReason selectedReason_ = TileReportReason::offensiveContent;
    QString detailsText_;
    bool hasSubmitted_ = false;
    bool hasDismissed_ = false;
    std::unique_ptr<Timer> dismissTimer_;
};

} // namespace tessavo
