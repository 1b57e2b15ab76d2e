import QtQuick
import Qt5Compat.GraphicalEffects
import Tessavo

// The glass-card look for any item: a translucent rounded surface, an inner border and a soft shadow four
// points below. Place it behind the content (anchors.fill the content).
Item {
    id: glass

    property real cornerRadius: 16
    property color borderColor: TessavoPalette.subtleBorder
    property real borderWidth: 1
    property bool isElevated: false
    property real shadowRadius: 10

    DropShadow {
        anchors.fill: surface
        source: surface
        radius: glass.shadowRadius
        samples: Math.min(2 * Math.ceil(glass.shadowRadius) + 1, 33)
        horizontalOffset: 0
        verticalOffset: 4
        color: TessavoPalette.cardShadow
        transparentBorder: true
        // Blurred once into a texture and redrawn only when the card changes: a live blur costs every frame.
        cached: true
    }
    Rectangle {
        id: surface
        objectName: "glassSurface"
        anchors.fill: parent
        radius: glass.cornerRadius
        color: glass.isElevated ? TessavoPalette.obsidianElevated : TessavoPalette.obsidianSurface
    }
    Rectangle {
        anchors.fill: parent
        radius: glass.cornerRadius
        color: "transparent"
        border.color: glass.borderColor
        border.width: glass.borderWidth
    }
}
