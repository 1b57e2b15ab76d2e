import QtQuick
import QtQuick.Layouts
import QtQuick.Shapes
import Tessavo

// The launch splash and its server gate: a dark, cyan-lit title card over the whole window that tells how the
// backend connection stands. A click hides it, but only once the server is connected.
Rectangle {
    id: splash

    required property MainScreenPresenter presenter
    readonly property color accent: Qt.rgba(0, 0.9, 1, 1)

    objectName: "launchSplash"
    color: Qt.rgba(0.04, 0.05, 0.08, 1)
    Accessible.role: Accessible.Pane
    Accessible.name: "TESSAVO"

    Shape {
        anchors.fill: parent
        ShapePath {
            strokeColor: "transparent"
            fillGradient: RadialGradient {
                centerX: splash.width / 2
                centerY: splash.height / 2
                centerRadius: 420
                focalX: centerX
                focalY: centerY
                focalRadius: 40
                GradientStop { position: 0; color: Qt.rgba(0, 0.85, 1, 0.12) }
                GradientStop { position: 1; color: Qt.rgba(0, 0, 0, 0.85) }
            }
            startX: 0; startY: 0
            PathLine { x: splash.width; y: 0 }
            PathLine { x: splash.width; y: splash.height }
            PathLine { x: 0; y: splash.height }
            PathLine { x: 0; y: 0 }
        }
    }

    // Any click on the splash; the presenter decides whether it hides.
    MouseArea {
        objectName: "splashTapArea"
        anchors.fill: parent
        onClicked: splash.presenter.tapSplash()
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.bottomMargin: 28
        spacing: 20

        Item { Layout.fillHeight: true }

        Item {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 96
            implicitHeight: 96
            Rectangle {
                anchors.fill: parent
                radius: width / 2
                color: Qt.rgba(0, 0.9, 1, 0.08)
            }
            // The glow under the sign.
            Text {
                anchors.centerIn: parent
                text: "⬡"
                font.pixelSize: 60
                // The thin faces on this desktop lack the sign; the regular face has it.
                color: Qt.rgba(0, 0.9, 1, 0.35)
                scale: 1.12
            }
            Text {
                anchors.centerIn: parent
                text: "⬡"
                font.pixelSize: 60
                color: splash.accent
            }
        }

        ColumnLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: 6
            Text {
                objectName: "splashTitle"
                Layout.alignment: Qt.AlignHCenter
                text: "TESSAVO"
                font.pixelSize: 32
                font.weight: Font.Black
                font.letterSpacing: 4
                color: "white"
            }
            Text {
                objectName: "splashSubtitle"
                Layout.alignment: Qt.AlignHCenter
                text: "Geospatial Tactical Hex Realm"
                font.pixelSize: 13
                font.weight: Font.Medium
                font.letterSpacing: 1.2
                color: Qt.rgba(1, 1, 1, 0.55)
            }
        }

        Rectangle {
            objectName: "splashVersionPill"
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: versionText.implicitWidth + 32
            implicitHeight: versionText.implicitHeight + 16
            radius: height / 2
            color: Qt.rgba(1, 1, 1, 0.06)
            border.color: Qt.rgba(0, 0.9, 1, 0.3)
            border.width: 1
            Text {
                id: versionText
                objectName: "splashVersion"
                anchors.centerIn: parent
                text: splash.presenter.versionText
                font.family: "monospace"
                font.pixelSize: 12
                font.weight: Font.Medium
                color: Qt.rgba(0, 0.9, 1, 0.9)
            }
        }

        Item { Layout.fillHeight: true }

        ServerConnectionGate {
            Layout.alignment: Qt.AlignHCenter
            Layout.fillWidth: true
            presenter: splash.presenter
        }
    }
}
