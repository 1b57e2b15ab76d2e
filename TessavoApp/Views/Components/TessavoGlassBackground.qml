import QtQuick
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

    SoftShadow {
        anchors.fill: surface
        anchors.margins: -padding
        cornerRadius: glass.cornerRadius
        blurRadius: glass.shadowRadius
        verticalOffset: 4
        // The shadow of a translucent surface is as faint as the surface is clear.
        color: TessavoPalette.withOpacity(TessavoPalette.cardShadow, surface.color.a)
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
