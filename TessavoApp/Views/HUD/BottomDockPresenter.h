#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <utility>

#include "ViewModels/SelectionPart.h"
#include "ViewModels/WalkingPart.h"
#include "ViewModels/BottomDockSource.h"
#include "Views/HUD/BottomDockRules.h"
#include "Views/PresenterRefresh.h"
#include "Views/ToldProperties.h"
#include "Views/PresenterSource.h"

namespace tessavo {


// The bottom band of the main screen: which card the dock holds, the "Next" button, the home-base placement
// card, and the Stride card and strip. Every value is read from its inputs when asked; every action is one
// call to them.
class BottomDockPresenter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // A BottomDockSource (the view model), and the selection and walking parts.
    Q_PROPERTY(QObject* source READ sourceObject WRITE setSource NOTIFY inputsChanged)
    Q_PROPERTY(tessavo::SelectionPart* selection READ selection WRITE setSelection NOTIFY inputsChanged)
    Q_PROPERTY(tessavo::WalkingPart* walking READ walking WRITE setWalking NOTIFY inputsChanged)

    // "placement", "strideCard", "selection" or "empty".
    Q_PROPERTY(QString dockCase READ dockCase NOTIFY dockCaseChanged)
    Q_PROPERTY(bool isPlacingHomeBase READ isPlacingHomeBase NOTIFY isPlacingHomeBaseChanged)
    Q_PROPERTY(bool isStrideActive READ isStrideActive NOTIFY isStrideActiveChanged)

    // ---- "Next" button ----
    Q_PROPERTY(bool showsNextButton READ showsNextButton NOTIFY showsNextButtonChanged)
    Q_PROPERTY(qint64 nextMoveCount READ nextMoveCount NOTIFY nextMoveCountChanged)
    Q_PROPERTY(QString nextButtonText READ nextButtonText NOTIFY nextButtonTextChanged)
    Q_PROPERTY(QString nextAccessibilityLabel READ nextAccessibilityLabel NOTIFY nextAccessibilityLabelChanged)

    // ---- Placement card ----
    Q_PROPERTY(QString placementBiomeLabel READ placementBiomeLabel NOTIFY placementBiomeLabelChanged)

    // ---- Stride card and strip (empty texts without a walk) ----
    Q_PROPERTY(bool hasActiveStride READ hasActiveStride NOTIFY hasActiveStrideChanged)
    Q_PROPERTY(QString underfootText READ underfootText NOTIFY underfootTextChanged)
    Q_PROPERTY(QString strideHexesText READ strideHexesText NOTIFY strideHexesTextChanged)
    Q_PROPERTY(QString strideFoundText READ strideFoundText NOTIFY strideFoundTextChanged)
    Q_PROPERTY(QString strideClaimedText READ strideClaimedText NOTIFY strideClaimedTextChanged)
    Q_PROPERTY(QString strideEarnedText READ strideEarnedText NOTIFY strideEarnedTextChanged)
    Q_PROPERTY(QString compactStrideText READ compactStrideText NOTIFY compactStrideTextChanged)
    Q_PROPERTY(bool isCameraFollowing READ isCameraFollowing NOTIFY isCameraFollowingChanged)
    Q_PROPERTY(QString cameraToggleTitle READ cameraToggleTitle NOTIFY cameraToggleTitleChanged)
    Q_PROPERTY(QString cameraToggleSymbol READ cameraToggleSymbol NOTIFY cameraToggleSymbolChanged)
    // "autoClaimNotice", "claimButton" or "none".
    Q_PROPERTY(QString claimLine READ claimLine NOTIFY claimLineChanged)
    Q_PROPERTY(bool canClaimUnderfoot READ canClaimUnderfoot NOTIFY canClaimUnderfootChanged)
    Q_PROPERTY(QString underfootBiomeLabel READ underfootBiomeLabel NOTIFY underfootBiomeLabelChanged)
    Q_PROPERTY(QStringList stepLabels READ stepLabels CONSTANT)

public:
    explicit BottomDockPresenter(QObject* parent = nullptr);

    QObject* sourceObject() const { return source_.object(); }
    void setSource(QObject* source);
    SelectionPart* selection() const { return selection_; }
    void setSelection(SelectionPart* selection) {
        if (replaceInput(selection_, selection)) rewire();
    }
    WalkingPart* walking() const { return walking_; }
    void setWalking(WalkingPart* walking) {
        if (replaceInput(walking_, walking)) rewire();
    }

    hud::DockCase dockCaseValue() const;
    QString dockCase() const;
    bool isPlacingHomeBase() const;
    bool isStrideActive() const;

    bool showsNextButton() const;
    qint64 nextMoveCount() const;
    QString nextButtonText() const;
    QString nextAccessibilityLabel() const;

    QString placementBiomeLabel() const;

    bool hasActiveStride() const;
    QString underfootText() const;
    QString strideHexesText() const;
    QString strideFoundText() const;
    QString strideClaimedText() const;
    QString strideEarnedText() const;
    QString compactStrideText() const;
    bool isCameraFollowing() const;
    QString cameraToggleTitle() const;
    QString cameraToggleSymbol() const;
    QString claimLine() const;
    bool canClaimUnderfoot() const;
    QString underfootBiomeLabel() const;
    QStringList stepLabels() const;

    // The widest the dock may be in a container `containerWidth` wide.
    Q_INVOKABLE double dockMaxWidth(bool isLandscape, double containerWidth) const;

    Q_INVOKABLE void cycleToNextMove();
    Q_INVOKABLE void confirmHomeBasePlacement();
    Q_INVOKABLE void endStride();
    Q_INVOKABLE void claimTileUnderfoot();
    Q_INVOKABLE void toggleCameraFollowing();
    // Step `index` of the step table, from the hex underfoot at the time of the tap.
    Q_INVOKABLE void stepStride(int index);

signals:
    void inputsChanged();
    void dockCaseChanged();
    void isPlacingHomeBaseChanged();
    void isStrideActiveChanged();
    void showsNextButtonChanged();
    void nextMoveCountChanged();
    void nextButtonTextChanged();
    void nextAccessibilityLabelChanged();
    void placementBiomeLabelChanged();
    void hasActiveStrideChanged();
    void underfootTextChanged();
    void strideHexesTextChanged();
    void strideFoundTextChanged();
    void strideClaimedTextChanged();
    void strideEarnedTextChanged();
    void compactStrideTextChanged();
    void isCameraFollowingChanged();
    void cameraToggleTitleChanged();
    void cameraToggleSymbolChanged();
    void claimLineChanged();
    void canClaimUnderfootChanged();
    void underfootBiomeLabelChanged();

private:
    void rewire();
    // Tells the properties that moved, the Next count asked of the source once for all of them.
    void tell();

    PresenterSource<BottomDockSource> source_;
    QPointer<SelectionPart> selection_;
    QPointer<WalkingPart> walking_;
    ToldProperties told_{this, &BottomDockPresenter::inputsChanged};
    PresenterRefresh settled_{[this] { tell(); }, this};
    // The Next count while a tell reads the properties: the source walks the suggested moves to count them.
    std::optional<qint64> heldMoveCount_;
};

} // namespace tessavo
