import QtQuick
import QtQuick.Shapes

// A compass dial: 16 marks turned by minus the heading so that the red needle always points to the map's
// north; the "N" stays upright in the centre.
Item {
    id: dial

    property real heading: 0

    implicitWidth: 44
    implicitHeight: 44

    HUDSurface {
        anchors.fill: parent
        shadowRadius: 12
        shadowOffsetY: 4
    }

    Item {
        id: rose
        objectName: "compassRose"
        anchors.fill: parent
        rotation: -dial.heading

        // Mark 0, the needle, 16.2 above the centre.
        Shape {
            objectName: "compassNeedle"
            x: dial.width / 2 - 2.75
            y: dial.height / 2 - 16.2 - 2.25
            width: 5.5
            height: 4.5
            ShapePath {
                strokeColor: "transparent"
                fillColor: Qt.rgba(1, 0.27, 0.23, 1)
                startX: 2.75; startY: 0
                PathLine { x: 5.5; y: 4.5 }
                PathLine { x: 0; y: 4.5 }
                PathLine { x: 2.75; y: 0 }
            }
        }

        // Marks 1 to 15; the east, south and west points are longer.
        Repeater {
            model: 15
            Item {
                readonly property int mark: index + 1
                readonly property bool cardinal: mark % 4 === 0
                anchors.fill: parent
                rotation: mark * 22.5
                Rectangle {
                    width: parent.cardinal ? 1.2 : 0.9
                    height: parent.cardinal ? 3.6 : 2.4
                    x: dial.width / 2 - width / 2
                    y: dial.height / 2 - 16.5 - height / 2
                    color: "white"
                    opacity: parent.cardinal ? 0.55 : 0.25
                }
            }
        }
    }

    Text {
        anchors.centerIn: parent
        text: "N"
        font.pixelSize: 14
        font.bold: true
        color: Qt.rgba(1, 1, 1, 0.92)
    }
}
