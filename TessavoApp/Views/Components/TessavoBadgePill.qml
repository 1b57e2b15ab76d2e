import QtQuick
import Tessavo

// A small capsule label: an emoji or a symbol, then the text; filled with the tint, or outlined in it.
Rectangle {
    id: pill

    property string text
    property string systemImage: ""
    property string emoji: ""
    property color tint: TessavoPalette.electricCyan
    property bool isFilled: false

    readonly property var colors: TessavoPalette.badgePillColors(tint, isFilled)

    implicitWidth: row.implicitWidth + 13
    implicitHeight: row.implicitHeight + 5
    radius: height / 2
    color: colors.fill
    border.color: colors.stroke
    border.width: 0.9

    Accessible.role: Accessible.StaticText
    Accessible.name: text

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 4

        Text {
            visible: pill.emoji !== ""
            anchors.verticalCenter: parent.verticalCenter
            text: pill.emoji
            font: TessavoTypography.microBadge
        }
        Icon {
            visible: pill.emoji === "" && pill.systemImage !== ""
            anchors.verticalCenter: parent.verticalCenter
            symbol: pill.systemImage
            size: TessavoTypography.microBadge.pixelSize
            color: pill.colors.content
        }
        Text {
            objectName: "pillText"
            anchors.verticalCenter: parent.verticalCenter
            text: pill.text
            font: TessavoTypography.microBadge
            color: pill.colors.content
            maximumLineCount: 1
        }
    }
}
