import QtQuick
import QtQuick.Layouts
import Tessavo

// The frame of a faction card's drawer, edged in its accent; it comes in from the top with a fade.
Rectangle {
    id: frame

    property color accent: TessavoPalette.sovereignGold
    default property alias content: column.data

    implicitHeight: column.implicitHeight + 24
    radius: 12
    color: TessavoPalette.obsidianElevated
    border.color: TessavoPalette.withOpacity(accent, 0.35)
    border.width: 1

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 12
        spacing: 11
    }

    transform: Translate { id: slide }
    ParallelAnimation {
        running: Motion.enabled
        NumberAnimation { target: frame; property: "opacity"; from: 0; to: 1; duration: Motion.duration(0.2) }
        NumberAnimation { target: slide; property: "y"; from: -10; to: 0; duration: Motion.duration(0.2)
                          easing.type: Easing.InOutQuad }
    }
}
