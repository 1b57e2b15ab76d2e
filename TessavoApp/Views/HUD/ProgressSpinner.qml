import QtQuick
import QtQuick.Shapes
import Tessavo

// A small spinning progress arc in one tint.
Item {
    id: spinner
    property color tint: Qt.rgba(0, 0.9, 1, 1)
    property real lineWidth: Math.max(1.5, width / 8)
    implicitWidth: 16
    implicitHeight: 16
    Accessible.role: Accessible.Indicator
    Accessible.name: "Loading"

    Shape {
        id: arc
        anchors.fill: parent
        ShapePath {
            strokeColor: spinner.tint
            strokeWidth: spinner.lineWidth
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            PathAngleArc {
                centerX: spinner.width / 2
                centerY: spinner.height / 2
                radiusX: (spinner.width - spinner.lineWidth) / 2
                radiusY: (spinner.height - spinner.lineWidth) / 2
                startAngle: 0
                sweepAngle: 270
            }
        }
        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 900
            loops: Animation.Infinite
            running: Motion.enabled && spinner.visible
        }
    }
}
