import QtQuick
import Tessavo

// The map camera buttons at the top right: tilt, home base, locate, and the compass while the map is turned
// off north. Each asks the view model; the map moves the camera.
Column {
    id: stack

    required property TopHUDPresenter hud

    objectName: "cameraControlStack"
    spacing: 8

    Item {
        width: 44
        height: buttons.implicitHeight

        HUDSurface { anchors.fill: parent }

        Column {
            id: buttons
            spacing: 0

            HUDButton {
                objectName: "tiltButton"
                text: "Toggle 3D Map Tilt"
                implicitWidth: 44
                implicitHeight: 42
                onClicked: stack.hud.toggleTilt()
                contentItem: Text {
                    objectName: "tiltTitle"
                    text: stack.hud.tiltTitle
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                    color: "white"
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }

            Rectangle {
                visible: stack.hud.showsHomeButton
                anchors.horizontalCenter: parent.horizontalCenter
                width: 28
                height: 0.8
                color: Qt.rgba(1, 1, 1, 0.14)
            }
            HUDButton {
                objectName: "homeBaseButton"
                visible: stack.hud.showsHomeButton
                text: "Center Camera on Home Base"
                implicitWidth: 44
                implicitHeight: 42
                onClicked: stack.hud.centerOnHomeBase()
                contentItem: Item {
                    Icon { anchors.centerIn: parent; symbol: "house.fill"; size: 15; color: "white" }
                }
            }

            Rectangle {
                visible: stack.hud.showsLocateButton
                anchors.horizontalCenter: parent.horizontalCenter
                width: 28
                height: 0.8
                color: Qt.rgba(1, 1, 1, 0.14)
            }
            HUDButton {
                objectName: "locateButton"
                visible: stack.hud.showsLocateButton
                text: stack.hud.locateAccessibilityLabel
                implicitWidth: 44
                implicitHeight: 42
                onClicked: stack.hud.locate()
                contentItem: Item {
                    Rectangle {
                        visible: stack.hud.locateTint === "following"
                        anchors.fill: parent
                        anchors.margins: 5
                        radius: width / 2
                        color: TessavoPalette.withOpacity(StandardColors.cyan, 0.16)
                    }
                    Icon {
                        objectName: "locateIcon"
                        anchors.centerIn: parent
                        symbol: stack.hud.locateSymbol
                        size: 15
                        color: stack.hud.locateTint === "following" ? StandardColors.cyan
                             : stack.hud.locateTint === "free" ? Qt.rgba(1, 1, 1, 0.85) : "white"
                    }
                }
            }
        }
    }

    HUDButton {
        objectName: "compassButton"
        visible: opacity > 0
        opacity: stack.hud.showsCompass ? 1 : 0
        scale: stack.hud.showsCompass ? 1 : 0.75
        Behavior on opacity {
        enabled: Motion.enabled; NumberAnimation { duration: Motion.duration(0.26) } }
        Behavior on scale {
        enabled: Motion.enabled; NumberAnimation { duration: Motion.duration(0.26); easing.type: Easing.OutBack } }
        text: "Reset Map Orientation to North"
        onClicked: stack.hud.resetNorth()
        contentItem: CompassRoseDial { heading: stack.hud.compassHeading }
    }
}
