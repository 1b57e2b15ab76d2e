import QtQuick
import QtQuick.Layouts
import Tessavo

// The splash's footer: how the backend connection stands, and a retry after a failure.
Item {
    id: gate

    required property MainScreenPresenter presenter
    readonly property string gateState: presenter.gateState

    objectName: "serverConnectionGate"
    implicitHeight: gateState === "connecting" ? connecting.implicitHeight
                  : gateState === "failed" ? failed.implicitHeight : connected.implicitHeight

    // The world on this device stays playable without the backend; the HUD's sync reconnects later.
    component PlayOfflineButton: HUDButton {
        Layout.alignment: Qt.AlignHCenter
        text: "Play Offline"
        leftPadding: 18
        rightPadding: 18
        topPadding: 8
        bottomPadding: 8
        contentItem: Text {
            text: "Play Offline"
            font.pixelSize: 12
            font.weight: Font.DemiBold
            color: Qt.rgba(1, 1, 1, 0.85)
            horizontalAlignment: Text.AlignHCenter
            // The button keeps its 44-point tap height: the label sits in its middle.
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            radius: height / 2
            color: Qt.rgba(1, 1, 1, 0.06)
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.3)
        }
        onClicked: gate.presenter.playOffline()
    }

    ColumnLayout {
        id: connecting
        objectName: "gateConnecting"
        visible: gate.gateState === "connecting"
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 10
        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: 10
            ProgressSpinner {
                objectName: "gateSpinner"
                implicitWidth: 16 * 0.85
                implicitHeight: 16 * 0.85
                tint: Qt.rgba(0, 0.9, 1, 1)
            }
            Text {
                objectName: "gateConnectingMessage"
                text: gate.presenter.gateMessage
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: Qt.rgba(1, 1, 1, 0.9)
            }
        }
        Text {
            Layout.alignment: Qt.AlignHCenter
            text: "Verifying live server connection before entering world..."
            font.pixelSize: 11
            font.weight: Font.Medium
            color: Qt.rgba(1, 1, 1, 0.45)
        }
        PlayOfflineButton { objectName: "playOfflineWhileConnecting" }
    }

    ColumnLayout {
        id: failed
        objectName: "gateFailed"
        visible: gate.gateState === "failed"
        width: parent.width
        spacing: 12
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 6
            RowLayout {
                Layout.alignment: Qt.AlignHCenter
                spacing: 6
                Icon { symbol: "wifi.exclamationmark"; size: 13; color: StandardColors.orange }
                Text {
                    objectName: "gateFailedHeading"
                    text: "Server Connection Required"
                    font.pixelSize: 13
                    font.weight: Font.Bold
                    color: StandardColors.orange
                }
            }
            Text {
                objectName: "gateFailedMessage"
                Layout.fillWidth: true
                Layout.leftMargin: 28
                Layout.rightMargin: 28
                text: gate.presenter.gateMessage
                font.pixelSize: 11
                font.weight: Font.Medium
                color: Qt.rgba(1, 1, 1, 0.65)
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                // Cut after the third line (an elided wrap inside a layout would cut to the height it had).
                maximumLineCount: 3
            }
        }
        HUDButton {
            objectName: "retryConnectionButton"
            Layout.alignment: Qt.AlignHCenter
            text: "Retry Connection"
            leftPadding: 20
            rightPadding: 20
            topPadding: 10
            bottomPadding: 10
            contentItem: Row {
                spacing: 8
                Icon { anchors.verticalCenter: parent.verticalCenter; symbol: "arrow.clockwise"; size: 12; color: "black" }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Retry Connection"
                    font.pixelSize: 13
                    font.weight: Font.Bold
                    color: "black"
                }
            }
            background: Rectangle { radius: height / 2; color: Qt.rgba(0, 0.9, 1, 1) }
            onClicked: gate.presenter.retryServerConnection()
        }
        PlayOfflineButton { objectName: "playOfflineButton" }
    }

    ColumnLayout {
        id: connected
        objectName: "gateConnected"
        visible: gate.gateState === "connected"
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 6
        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: 6
            Rectangle { implicitWidth: 8; implicitHeight: 8; radius: 4; color: StandardColors.green }
            Text {
                text: "Connected to Live Server"
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: StandardColors.green
            }
        }
        Text {
            Layout.alignment: Qt.AlignHCenter
            text: "Click anywhere to continue"
            font.pixelSize: 11
            font.weight: Font.Medium
            color: Qt.rgba(1, 1, 1, 0.45)
        }
    }
}
