import QtQuick
import Qt5Compat.GraphicalEffects
import Tessavo

// The rounded panel the first-run screens draw behind a card: a fill, a border inside its edge and, when its
// colour is not clear, a shadow. Place it behind the content (anchors.fill the content).
Item {
    id: panel

    property real cornerRadius: 12
    property color fillColor: "transparent"
    property color borderColor: "transparent"
    property real borderWidth: 0
    property color shadowColor: "transparent"
    property real shadowRadius: 10
    property real shadowOffset: 2

    DropShadow {
        anchors.fill: surface
        source: surface
        visible: panel.shadowColor.a > 0
        radius: panel.shadowRadius
        samples: Math.min(2 * Math.ceil(panel.shadowRadius) + 1, 33)
        horizontalOffset: 0
        verticalOffset: panel.shadowOffset
        color: panel.shadowColor
        transparentBorder: true
        // Blurred once into a texture and redrawn only when the card changes: a live blur costs every frame.
        cached: true
    }
    Rectangle {
        id: surface
        anchors.fill: parent
        radius: panel.cornerRadius
        color: panel.fillColor
    }
    Rectangle {
        anchors.fill: parent
        radius: panel.cornerRadius
        color: "transparent"
        border.color: panel.borderColor
        border.width: panel.borderWidth
    }
}
