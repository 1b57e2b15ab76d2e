import QtQuick
import Tessavo

// The frame of a drawer section: its content at a fixed width, 10 points of padding around it, a rounded
// elevated fill and a one-point border in the section's tint.
Rectangle {
    id: card

    property real contentWidth: 196
    property color borderTint: TessavoPalette.subtleBorder
    readonly property alias holder: holder

    implicitWidth: contentWidth + 20
    implicitHeight: holder.childrenRect.height + 20
    radius: 14
    color: TessavoPalette.obsidianElevated
    border.color: borderTint
    border.width: 1

    Item {
        id: holder
        x: 10
        y: 10
        width: card.contentWidth
        height: childrenRect.height
    }
}
