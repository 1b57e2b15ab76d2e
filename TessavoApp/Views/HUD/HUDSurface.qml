import QtQuick

// The floating HUD pieces' dark surface: a capsule (or a rounded rectangle) on the HUD fill, with a thin light
// border inside its edge and a soft shadow below.
Item {
    id: surface

    property real cornerRadius: height / 2
    property color fill: Qt.rgba(0.06, 0.09, 0.16, 0.92)
    property color borderColor: Qt.rgba(1, 1, 1, 0.16)
    property real borderWidth: 1
    property real shadowRadius: 14
    property real shadowOffsetY: 5
    property real shadowOpacity: 0.35

    // A spread of fading rings stands in for the blur (no effect pass on the software renderer).
    Repeater {
        model: 3
        Rectangle {
            readonly property real spread: surface.shadowRadius * (index + 1) / 6
            x: -spread
            y: surface.shadowOffsetY - spread
            width: surface.width + 2 * spread
            height: surface.height + 2 * spread
            radius: surface.cornerRadius + spread
            color: Qt.rgba(0, 0, 0, surface.shadowOpacity / 10)
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: surface.cornerRadius
        color: surface.fill
        border.color: surface.borderColor
        border.width: surface.borderWidth
    }
}
