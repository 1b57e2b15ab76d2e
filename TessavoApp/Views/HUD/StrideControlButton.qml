import QtQuick
import Tessavo

// Starts a Stride walk, or ends the one under way.
HUDButton {
    id: button

    required property TopHUDPresenter hud
    readonly property bool active: hud.isStrideActive
    readonly property color tint: active ? TessavoPalette.hostileCrimson : TessavoPalette.strideEmerald

    objectName: "strideButton"
    text: hud.strideAccessibilityLabel
    leftPadding: 7
    rightPadding: 13
    onClicked: hud.toggleStride(active)

    background: Item {
        HUDSurface {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width
            height: Math.max(40, parent.height - 4)
            fill: button.active ? Qt.rgba(0.14, 0.06, 0.09, 0.94) : Qt.rgba(0.06, 0.09, 0.16, 0.92)
            borderColor: TessavoPalette.withOpacity(button.tint, button.active ? 0.65 : 0.44)
            borderWidth: 1.1
            shadowRadius: 12
            shadowOffsetY: 4
        }
    }

    contentItem: Row {
        spacing: 7
        Item {
            anchors.verticalCenter: parent.verticalCenter
            width: 26
            height: 26
            Rectangle {
                anchors.fill: parent
                radius: 13
                color: TessavoPalette.withOpacity(button.tint, 0.22)
                border.color: TessavoPalette.withOpacity(button.tint, 0.58)
                border.width: 1
            }
            Icon {
                anchors.centerIn: parent
                symbol: button.active ? "stop.fill" : "figure.walk"
                size: button.active ? 10 : 12
                color: button.active ? Qt.rgba(1, 0.42, 0.45, 1) : TessavoPalette.strideEmerald
            }
        }
        Text {
            objectName: "strideTitle"
            anchors.verticalCenter: parent.verticalCenter
            text: button.hud.strideTitle
            font.pixelSize: 13
            font.bold: true
            color: Qt.rgba(1, 1, 1, 0.95)
        }
    }
}
