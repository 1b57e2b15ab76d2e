import QtQuick
import QtQuick.Controls.Basic as Controls
import Tessavo

// A slider in whole steps from `from` to `to`, tinted; `moved` reports each new position.
Controls.Slider {
    id: slider

    property color tint: TessavoPalette.electricCyan

    stepSize: 1
    snapMode: Controls.Slider.SnapAlways
    implicitHeight: 28
    Accessible.role: Accessible.Slider

    background: Rectangle {
        x: slider.leftPadding
        y: slider.topPadding + slider.availableHeight / 2 - height / 2
        width: slider.availableWidth
        height: 4
        radius: 2
        color: TessavoPalette.subtleFill
        Rectangle {
            width: slider.visualPosition * parent.width
            height: parent.height
            radius: 2
            color: slider.enabled ? slider.tint : TessavoPalette.textMuted
        }
    }
    handle: Rectangle {
        x: slider.leftPadding + slider.visualPosition * (slider.availableWidth - width)
        y: slider.topPadding + slider.availableHeight / 2 - height / 2
        width: 20
        height: 20
        radius: 10
        color: "white"
        border.color: TessavoPalette.subtleBorder
        opacity: slider.enabled ? 1 : 0.6
    }
}
