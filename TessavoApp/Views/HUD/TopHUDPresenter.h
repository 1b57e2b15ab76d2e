#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "ViewModels/CameraPart.h"
#include "ViewModels/InboxPart.h"
#include "ViewModels/SyncStatusPart.h"
#include "ViewModels/WalkingPart.h"
#include "ViewModels/TopHUDSource.h"
#include "Views/PresenterRefresh.h"
#include "Views/ToldProperties.h"
#include "Views/PresenterSource.h"

namespace tessavo {


// The top band of the main screen: the arrangement by width, the command bar's world hub and Stride buttons,
// the banner lane's one toast and the camera control stack. Texts, visibility and tints; the buttons' steps.
class TopHUDPresenter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // A TopHUDSource (the view model), and the parts the band reads.
    Q_PROPERTY(QObject* source READ sourceObject WRITE setSource NOTIFY inputsChanged)
    Q_PROPERTY(tessavo::WalkingPart* walking READ walking WRITE setWalking NOTIFY inputsChanged)
    Q_PROPERTY(tessavo::CameraPart* camera READ camera WRITE setCamera NOTIFY inputsChanged)
    Q_PROPERTY(tessavo::SyncStatusPart* syncStatusPart READ syncStatusPart WRITE setSyncStatusPart NOTIFY inputsChanged)
    Q_PROPERTY(tessavo::InboxPart* inbox READ inbox WRITE setInbox NOTIFY inputsChanged)

    Q_PROPERTY(QString watermarkText READ watermarkText CONSTANT)
    // The command bar and the Stride button wait for the home base.
    Q_PROPERTY(bool showsCommandBar READ showsCommandBar NOTIFY showsCommandBarChanged)

    // ---- World hub (globe) button ----
    // "online", "syncing" or "offline".
    Q_PROPERTY(QString syncStatus READ syncStatus NOTIFY syncStatusChanged)
    Q_PROPERTY(QColor syncStatusColor READ syncStatusColor NOTIFY syncStatusColorChanged)
    Q_PROPERTY(bool isSyncing READ isSyncing NOTIFY isSyncingChanged)
    Q_PROPERTY(QString onlineCountText READ onlineCountText NOTIFY onlineCountTextChanged)
    Q_PROPERTY(bool showsUnreadBadge READ showsUnreadBadge NOTIFY showsUnreadBadgeChanged)
    Q_PROPERTY(QString worldHubAccessibilityLabel READ worldHubAccessibilityLabel
                   NOTIFY worldHubAccessibilityLabelChanged)

    // ---- Stride button ----
    Q_PROPERTY(bool isStrideActive READ isStrideActive NOTIFY isStrideActiveChanged)
    Q_PROPERTY(QString strideTitle READ strideTitle NOTIFY strideTitleChanged)
    Q_PROPERTY(QString strideAccessibilityLabel READ strideAccessibilityLabel NOTIFY strideAccessibilityLabelChanged)

    // ---- Banner lane ----
    Q_PROPERTY(bool showsToast READ showsToast NOTIFY showsToastChanged)
    Q_PROPERTY(bool toastIsError READ toastIsError NOTIFY toastIsErrorChanged)
    Q_PROPERTY(QString toastText READ toastText NOTIFY toastTextChanged)

    // ---- Camera control stack ----
    Q_PROPERTY(QString tiltTitle READ tiltTitle NOTIFY tiltTitleChanged)
    Q_PROPERTY(bool showsHomeButton READ showsHomeButton NOTIFY showsHomeButtonChanged)
    Q_PROPERTY(bool showsLocateButton READ showsLocateButton NOTIFY showsLocateButtonChanged)
    Q_PROPERTY(bool isCameraFollowing READ isCameraFollowing NOTIFY isCameraFollowingChanged)
    Q_PROPERTY(QString locateSymbol READ locateSymbol NOTIFY locateSymbolChanged)
    // "following" (cyan), "free" (dimmed white) or "plain" (white).
    Q_PROPERTY(QString locateTint READ locateTint NOTIFY locateTintChanged)
    Q_PROPERTY(QString locateAccessibilityLabel READ locateAccessibilityLabel NOTIFY locateAccessibilityLabelChanged)
    Q_PROPERTY(bool showsCompass READ showsCompass NOTIFY showsCompassChanged)
    Q_PROPERTY(double compassHeading READ compassHeading NOTIFY compassHeadingChanged)

public:
    explicit TopHUDPresenter(QObject* parent = nullptr);

    QObject* sourceObject() const { return source_.object(); }
    void setSource(QObject* source);
    WalkingPart* walking() const { return walking_; }
    void setWalking(WalkingPart* walking) {
        if (replaceInput(walking_, walking)) rewire();
    }
    CameraPart* camera() const { return camera_; }
    void setCamera(CameraPart* camera) {
        if (replaceInput(camera_, camera)) rewire();
    }
    SyncStatusPart* syncStatusPart() const { return syncStatus_; }
    void setSyncStatusPart(SyncStatusPart* syncStatus) {
        if (replaceInput(syncStatus_, syncStatus)) rewire();
    }
    InboxPart* inbox() const { return inbox_; }
    void setInbox(InboxPart* inbox) {
        if (replaceInput(inbox_, inbox)) rewire();
    }

    // Side controls beside the column from a usable width of 680.
    Q_INVOKABLE bool isInlineArrangement(double usableWidth) const;
    // The usable width of a screen: its width less the two HUD margins, never below 0.
    Q_INVOKABLE double usableWidth(double screenWidth) const;

    QString watermarkText() const;
    bool showsCommandBar() const;
    QString syncStatus() const;
    QColor syncStatusColor() const;
    bool isSyncing() const;
    QString onlineCountText() const;
    bool showsUnreadBadge() const;
    QString worldHubAccessibilityLabel() const;
    bool isStrideActive() const;
    QString strideTitle() const;
    QString strideAccessibilityLabel() const;
    bool showsToast() const;
    bool toastIsError() const;
    QString toastText() const;
    QString tiltTitle() const;
    bool showsHomeButton() const;
    bool showsLocateButton() const;
    bool isCameraFollowing() const;
    QString locateSymbol() const;
    QString locateTint() const;
    QString locateAccessibilityLabel() const;
    bool showsCompass() const;
    double compassHeading() const;

    // The buttons act on what they showed when they were pressed.
    Q_INVOKABLE void openGameMenu();
    Q_INVOKABLE void openWorldHub(const QString& shownStatus);
    Q_INVOKABLE void toggleStride(bool shownActive);
    Q_INVOKABLE void toggleTilt();
    Q_INVOKABLE void centerOnHomeBase();
    Q_INVOKABLE void locate();
    Q_INVOKABLE void resetNorth();

signals:
    void inputsChanged();
    void showsCommandBarChanged();
    void syncStatusChanged();
    void syncStatusColorChanged();
    void isSyncingChanged();
    void onlineCountTextChanged();
    void showsUnreadBadgeChanged();
    void worldHubAccessibilityLabelChanged();
    void isStrideActiveChanged();
    void strideTitleChanged();
    void strideAccessibilityLabelChanged();
    void showsToastChanged();
    void toastIsErrorChanged();
    void toastTextChanged();
    void tiltTitleChanged();
    void showsHomeButtonChanged();
    void showsLocateButtonChanged();
    void isCameraFollowingChanged();
    void locateSymbolChanged();
    void locateTintChanged();
    void locateAccessibilityLabelChanged();
    void showsCompassChanged();
    void compassHeadingChanged();

private:
    void genericHaptic();
    void rewire();

    PresenterSource<TopHUDSource> source_;
    QPointer<WalkingPart> walking_;
    QPointer<CameraPart> camera_;
    QPointer<SyncStatusPart> syncStatus_;
    QPointer<InboxPart> inbox_;
    // The source's signals come in bursts while a command runs: the band is told once it settles.
    ToldProperties told_{this, &TopHUDPresenter::inputsChanged};
    PresenterRefresh settled_{[this] { told_.tell(); }, this};
};

} // namespace tessavo
