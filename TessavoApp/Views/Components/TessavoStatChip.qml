import QtQuick
import Tessavo

// A compact statistic: an emoji or a symbol, an optional title, then the value in the tint.
Rectangle {
    id: chip

    property string title: ""
    property string value
    property string systemImage: ""
    property string emoji: ""
    property color tint: TessavoPalette.electricCyan

    readonly property var colors: TessavoPalette.statChipColors(tint, TessavoPalette.dark)

    implicitWidth: row.implicitWidth + 13
    implicitHeight: row.implicitHeight + 7
    radius: height / 2
    color: colors.fill
    border.color: colors.stroke
    border.width: 0.9

    Accessible.role: Accessible.StaticText
    Accessible.name: title === "" ? value : title + " " + value

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 4

        Text {
            visible: chip.emoji !== ""
            anchors.verticalCenter: parent.verticalCenter
            text: chip.emoji
            font: TessavoTypography.microBadge
        }
        Icon {
            visible: chip.emoji === "" && chip.systemImage !== ""
            anchors.verticalCenter: parent.verticalCenter
            symbol: chip.systemImage
            size: TessavoTypography.microBadge.pixelSize
            color: chip.tint
        }
        Text {
            objectName: "chipTitle"
            visible: chip.title !== ""
            anchors.verticalCenter: parent.verticalCenter
            text: chip.title
            font: TessavoTypography.microBadge
            color: chip.colors.title
        }
        Text {
            objectName: "chipValue"
            anchors.verticalCenter: parent.verticalCenter
            text: chip.value
            font: TessavoTypography.microBadge
            color: chip.colors.value
            maximumLineCount: 1
        }
    }
}
