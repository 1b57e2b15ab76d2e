import QtQuick
import Tessavo

// "Stack": a tap stacks one HX onto the tile; a press held 280 ms pours one HX every 160 ms until the finger
// lifts or moves away. The press logic is HoldToPourController's; this draws it and feeds it the pointer.
Item {
    id: button

    required property GameViewModel viewModel
    required property int q
    required property int r
    property bool autoLiftIfCommandReady: false
    property bool overridesTap: false
    property bool isEnabled: true
    // A tap when overridesTap is set.
    signal tapped()

    readonly property alias controller: controller
    readonly property var pressSpring: TessavoLayout.spring(0.22, 0.72)

    objectName: "holdToPourButton"
    implicitHeight: 48
    implicitWidth: label.implicitWidth + 20
    opacity: isEnabled ? 1 : 0.68

    Accessible.role: Accessible.Button
    Accessible.name: "Stack. Tap for plus one, hold to pour"
    Accessible.onPressAction: { controller.dragChanged(0); controller.dragEnded(0) }

    HoldToPourController {
        id: controller
        tileCommands: button.viewModel.tileCommands
        q: button.q
        r: button.r
        autoLiftIfCommandReady: button.autoLiftIfCommandReady
        overridesTap: button.overridesTap
        enabled: button.isEnabled
        onTapped: button.tapped()
    }

    Item {
        anchors.fill: parent
        scale: controller.isPressed ? 0.96 : 1
        Behavior on scale {
            enabled: Motion.enabled
            SpringAnimation { spring: button.pressSpring.spring; damping: button.pressSpring.damping; epsilon: 0.0005 }
        }

        Rectangle {
            objectName: "holdToPourShadow"
            anchors.fill: parent
            anchors.topMargin: 4
            anchors.bottomMargin: -4
            radius: 16
            visible: button.isEnabled
            color: Qt.rgba(0.008, 0.518, 0.78, controller.didPour ? 0.5 : 0.36)
        }
        Rectangle {
            anchors.fill: parent
            radius: 16
            gradient: button.isEnabled ? pourFill : null
            color: TessavoPalette.obsidianSurface
            border.width: 1.15
            border.color: button.isEnabled ? Qt.rgba(1, 1, 1, 0.3) : TessavoPalette.subtleBorder
            Gradient {
                id: pourFill
                GradientStop { position: 0; color: Qt.rgba(0.055, 0.647, 0.914, 1) }
                GradientStop { position: 1; color: Qt.rgba(0.008, 0.518, 0.78, 1) }
            }
        }
        Row {
            id: label
            anchors.centerIn: parent
            spacing: 6
            Rectangle {
                width: 26
                height: 26
                radius: 8
                anchors.verticalCenter: parent.verticalCenter
                color: button.isEnabled ? Qt.rgba(1, 1, 1, 0.2) : TessavoPalette.subtleFill
                Icon {
                    anchors.centerIn: parent
                    symbol: "square.stack.3d.up.fill"
                    size: 12.5
                    color: button.isEnabled ? "white" : TessavoPalette.textMuted
                }
            }
            Text {
                objectName: "dockTitle"
                anchors.verticalCenter: parent.verticalCenter
                text: "Stack"
                font.pixelSize: 15
                font.bold: true
                font.family: TessavoTypography.title.family
                color: button.isEnabled ? "white" : TessavoPalette.textMuted
            }
        }
    }

    // Touch-down starts the press; the release decides between a tap and a hold.
    MouseArea {
        id: mouse
        anchors.fill: parent
        property point pressPoint
        function distance(mouse) { return Math.hypot(mouse.x - pressPoint.x, mouse.y - pressPoint.y) }
        onPressed: function(mouse) { pressPoint = Qt.point(mouse.x, mouse.y); controller.dragChanged(0) }
        onPositionChanged: function(mouse) { controller.dragChanged(distance(mouse)) }
        onReleased: function(mouse) { controller.dragEnded(distance(mouse)) }
        onCanceled: controller.dragEnded(Number.POSITIVE_INFINITY)
    }
}
