import QtQuick
import QtQuick.Templates as T
import Tessavo

// One half of the amount stepper.
T.AbstractButton {
    id: button

    property string accessibleName

    implicitWidth: 34
    implicitHeight: 28
    opacity: enabled ? 1 : 0.4
    Accessible.role: Accessible.Button
    Accessible.name: accessibleName

    contentItem: Text {
        text: button.text
        font: TessavoTypography.bodyBold
        color: TessavoPalette.textPrimary
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        radius: 8
        color: TessavoPalette.subtleFill
        border.color: TessavoPalette.subtleBorder
        border.width: 1
    }
}
