import QtQuick
import Tessavo

// A modal sheet of the main screen: shown while `presented`, over a dimmed world that takes no input.
// Closing it (its close button or Escape) emits `dismissed`; the screen then writes false, or none, back to
// the view-model property that presents it.
Item {
    id: sheet

    property bool presented: false
    property string closeTitle: "Close"
    // Where the keyboard goes back to when the sheet closes (the map, for its keys).
    property Item returnFocusTo: null
    default property alias content: card.data
    signal dismissed()

    anchors.fill: parent
    visible: presented
    z: 50
    focus: presented
    Keys.onEscapePressed: sheet.dismissed()
    onPresentedChanged: {
        if (presented) forceActiveFocus()
        else if (returnFocusTo) returnFocusTo.forceActiveFocus()
    }

    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.45)
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            onWheel: (wheel) => wheel.accepted = true
        }
    }

    Rectangle {
        id: frame
        anchors.centerIn: parent
        width: Math.min(560, parent.width - 32)
        height: Math.min(parent.height - 48, Math.max(320, parent.height * 0.8))
        radius: 18
        color: TessavoPalette.obsidianSurface
        border.color: TessavoPalette.subtleBorder
        border.width: 1

        Item {
            id: card
            anchors.fill: parent
            anchors.margins: 16
            anchors.topMargin: 52
        }

        HUDButton {
            objectName: sheet.objectName + "CloseButton"
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: 6
            text: sheet.closeTitle
            contentItem: Text {
                text: sheet.closeTitle
                font: TessavoTypography.captionBold
                color: TessavoPalette.electricCyanText
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            leftPadding: 10
            rightPadding: 10
            onClicked: sheet.dismissed()
        }
    }
}
