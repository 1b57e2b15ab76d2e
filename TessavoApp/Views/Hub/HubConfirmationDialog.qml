import QtQuick
import QtQuick.Layouts
import Tessavo

// A destructive confirmation over the sheet: title, message, the destructive action and "Cancel".
Item {
    id: dialog

    property bool presented: false
    property string title
    property string message
    property string confirmTitle
    signal confirmed()
    signal cancelled()

    anchors.fill: parent
    visible: presented
    z: 80
    focus: presented
    Keys.onEscapePressed: dialog.cancelled()

    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.45)
        radius: 12
        MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons }
    }
    Rectangle {
        anchors.centerIn: parent
        width: Math.min(380, parent.width - 32)
        height: column.implicitHeight + 36
        radius: 16
        color: TessavoPalette.obsidianElevated
        border.color: TessavoPalette.subtleBorder
        border.width: 1
        Accessible.role: Accessible.Dialog
        Accessible.name: dialog.title

        ColumnLayout {
            id: column
            anchors.fill: parent
            anchors.margins: 18
            spacing: 12
            Text {
                objectName: dialog.objectName + "Title"
                Layout.fillWidth: true
                text: dialog.title
                font: TessavoTypography.bodyBold
                color: TessavoPalette.textPrimary
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            Text {
                objectName: dialog.objectName + "Message"
                Layout.fillWidth: true
                text: dialog.message
                font: TessavoTypography.caption
                color: TessavoPalette.textSecondary
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            TessavoButton {
                objectName: dialog.objectName + "ConfirmButton"
                Layout.fillWidth: true
                variant: "destructive"
                text: dialog.confirmTitle
                onClicked: dialog.confirmed()
            }
            TessavoButton {
                objectName: dialog.objectName + "CancelButton"
                Layout.fillWidth: true
                variant: "secondary"
                text: "Cancel"
                onClicked: dialog.cancelled()
            }
        }
    }
}
