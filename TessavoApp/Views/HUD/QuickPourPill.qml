import QtQuick
import Tessavo

// Quick-pour mode is on: each tap on an own tile adds 1 HX from the reserve. "Done" leaves the mode.
Item {
    id: pill

    required property TurnReservePresenter presenter
    readonly property bool shown: presenter.isQuickPourActive

    objectName: "quickPourPill"
    implicitWidth: row.implicitWidth + 24
    // Takes no room while the mode is off.
    implicitHeight: shown ? row.implicitHeight + 14 : 0
    visible: opacity > 0
    opacity: shown ? 1 : 0
    Behavior on opacity {
        enabled: Motion.enabled; NumberAnimation { duration: Motion.duration(0.24) } }

    // It comes down from the top edge as it fades in, and goes back up as it fades out.
    Item {
        id: content
        width: parent.width
        height: row.implicitHeight + 14
        y: pill.shown ? 0 : -8
        Behavior on y {
            enabled: Motion.enabled; NumberAnimation { duration: Motion.duration(0.24) } }

        HUDSurface {
            anchors.fill: parent
            fill: Qt.rgba(0.04, 0.1, 0.16, 0.95)
            borderColor: TessavoPalette.withOpacity(TessavoPalette.electricCyan, 0.75)
            borderWidth: 1.2
            shadowRadius: 10
            shadowOffsetY: 4
        }

        Row {
            id: row
            anchors.centerIn: parent
            spacing: 8
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                symbol: "drop.fill"
                size: TessavoTypography.captionBold.pixelSize
                color: TessavoPalette.electricCyan
            }
            Text {
                objectName: "quickPourText"
                anchors.verticalCenter: parent.verticalCenter
                text: pill.presenter.quickPourText
                font: TessavoTypography.captionBold
                color: "white"
                maximumLineCount: 1
            }
            HUDButton {
                objectName: "quickPourDoneButton"
                anchors.verticalCenter: parent.verticalCenter
                text: "Done"
                implicitHeight: 24
                implicitWidth: doneLabel.implicitWidth + 20
                contentItem: Text {
                    id: doneLabel
                    text: "Done"
                    font: TessavoTypography.microBadge
                    color: "white"
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                background: Rectangle { radius: height / 2; color: Qt.rgba(1, 1, 1, 0.16) }
                onClicked: pill.presenter.finishQuickPour()
            }
        }
    }
}
