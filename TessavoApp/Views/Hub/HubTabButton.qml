import QtQuick
import Tessavo

// A section or sub-tab button of the hub: symbol, title and badge, cyan while selected.
Rectangle {
    id: button

    // {id, title, symbol, badge, badgeColor, selected}
    property var entry: ({})
    property real symbolSize: 12
    property real minimumHeight: 38
    property real verticalPadding: 0
    signal clicked()

    readonly property bool selected: entry.selected === true
    readonly property color foreground: selected ? TessavoPalette.electricCyanText : TessavoPalette.textSecondary

    implicitHeight: Math.max(minimumHeight, row.implicitHeight + 2 * verticalPadding)
    radius: 12
    color: selected ? TessavoPalette.withOpacity(TessavoPalette.electricCyan, 0.2) : TessavoPalette.obsidianElevated
    border.color: selected ? TessavoPalette.electricCyan : TessavoPalette.subtleBorder
    border.width: 1
    Accessible.role: Accessible.Button
    Accessible.name: entry.title || ""

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 5
        Icon {
            anchors.verticalCenter: parent.verticalCenter
            symbol: button.entry.symbol || ""
            size: button.symbolSize
            color: button.foreground
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: button.entry.title || ""
            font: TessavoTypography.captionBold
            color: button.foreground
            maximumLineCount: 1
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: Math.round(TessavoTypography.captionBold.pixelSize * 0.85)
        }
        Rectangle {
            objectName: "badge"
            readonly property color badgeColor: button.entry.badgeColor ? TessavoPalette[button.entry.badgeColor]
                                                                       : TessavoPalette.electricCyan
            property alias text: badgeText.text
            visible: (button.entry.badge || "") !== ""
            anchors.verticalCenter: parent.verticalCenter
            width: badgeText.implicitWidth + 10
            height: badgeText.implicitHeight + 2
            radius: height / 2
            color: TessavoPalette.withOpacity(badgeColor, 0.22)
            Text {
                id: badgeText
                anchors.centerIn: parent
                text: button.entry.badge || ""
                font: TessavoTypography.microBadge
                color: parent.badgeColor
            }
        }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: button.clicked()
    }
}
