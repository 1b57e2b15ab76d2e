import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Tessavo

// The one button style: primary, secondary, destructive or ghost, a capsule unless a corner radius is given,
// scaling to 0.96 on a spring while pressed. Colours come from the design system's rules in C++.
T.AbstractButton {
    id: control

    property string variant: "primary"
    property var tint                 // a colour, or undefined for the variant's own
    property var foregroundOverride   // a colour, or undefined
    property var cornerRadius         // a number, or undefined for a capsule
    property var minHeight            // a number, or undefined
    property bool isFullWidth: false
    property string systemImage: ""

    readonly property var colors: TessavoPalette.buttonColors(variant, tint, foregroundOverride, pressed, enabled,
                                                              TessavoPalette.dark)
    readonly property var pressSpring: TessavoLayout.spring(0.22, 0.72)

    horizontalPadding: 14
    verticalPadding: 8
    font: TessavoTypography.captionBold
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: Math.max(minHeight === undefined ? 0 : minHeight,
                             implicitContentHeight + topPadding + bottomPadding)
    Layout.fillWidth: isFullWidth

    Accessible.role: Accessible.Button
    Accessible.name: text

    scale: pressed ? 0.96 : 1
    Behavior on scale {
        SpringAnimation {
            spring: control.pressSpring.spring
            damping: control.pressSpring.damping
            epsilon: 0.0005
        }
    }

    contentItem: Item {
        id: content
        implicitWidth: (leadingIcon.visible ? leadingIcon.implicitWidth + row.spacing : 0) + label.implicitWidth
        implicitHeight: Math.max(leadingIcon.visible ? leadingIcon.implicitHeight : 0, label.implicitHeight)

        Row {
            id: row
            anchors.centerIn: parent
            spacing: 5

            Icon {
                id: leadingIcon
                anchors.verticalCenter: parent.verticalCenter
                visible: control.systemImage !== ""
                symbol: control.systemImage
                size: control.font.pixelSize
                color: control.colors.foreground
            }
            Text {
                id: label
                objectName: "label"
                anchors.verticalCenter: parent.verticalCenter
                // One line; shrinks to 0.8 of its size, then elides, when the button is narrower than its title.
                width: Math.min(implicitWidth,
                                Math.max(0, content.width - (leadingIcon.visible ? leadingIcon.width + row.spacing : 0)))
                text: control.text
                font: control.font
                color: control.colors.foreground
                maximumLineCount: 1
                elide: Text.ElideRight
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: Math.floor(control.font.pixelSize * 0.8)
            }
        }
    }

    background: Rectangle {
        objectName: "buttonBackground"
        implicitHeight: 0
        radius: control.cornerRadius === undefined ? 999 : control.cornerRadius
        color: control.colors.background
        border.color: control.colors.border
        border.width: 1
    }
}
