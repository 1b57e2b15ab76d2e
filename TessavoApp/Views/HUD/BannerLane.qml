import QtQuick
import Tessavo

// Under the command bar: the quick-pour pill, then at most one toast (the error wins over the status).
Column {
    id: lane

    required property TopHUDPresenter hud
    required property TurnReservePresenter reserve

    objectName: "bannerLane"
    spacing: 6
    property real availableWidth: 420
    width: Math.min(420, availableWidth)

    QuickPourPill {
        anchors.horizontalCenter: parent.horizontalCenter
        presenter: lane.reserve
    }

    HUDToast {
        anchors.horizontalCenter: parent.horizontalCenter
        maximumWidth: lane.width
        shown: lane.hud.showsToast
        text: lane.hud.toastText
        isError: lane.hud.toastIsError
    }
}
