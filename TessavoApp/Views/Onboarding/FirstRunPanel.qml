import QtQuick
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

    SoftShadow {
        anchors.fill: surface
        anchors.margins: -padding
        visible: panel.shadowColor.a > 0
        cornerRadius: panel.cornerRadius
        blurRadius: panel.shadowRadius
        verticalOffset: panel.shadowOffset
        color: TessavoPalette.withOpacity(panel.shadowColor, panel.fillColor.a)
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
