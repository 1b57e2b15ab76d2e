import QtQuick
import QtQuick.Layouts
import Tessavo

// "Declare War on Neighbor?": the confirmation before an attack on a neutral faction.
Item {
    id: dialog

    required property MainScreenPresenter presenter
    property bool presented: false

    objectName: "declareWarConfirmation"
    anchors.fill: parent
    visible: presented
    z: 80
    focus: presented
    Keys.onEscapePressed: presenter.cancelDeclareWar()

    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.45)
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
        Accessible.name: "Declare War on Neighbor?"

        ColumnLayout {
            id: column
            anchors.fill: parent
            anchors.margins: 18
            spacing: 12

            Text {
                objectName: "declareWarTitle"
                Layout.fillWidth: true
                text: "Declare War on Neighbor?"
                font: TessavoTypography.bodyBold
                color: TessavoPalette.textPrimary
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            Text {
                objectName: "declareWarMessage"
                Layout.fillWidth: true
                text: dialog.presenter.declareWarMessage
                font: TessavoTypography.caption
                color: TessavoPalette.textSecondary
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            TessavoButton {
                objectName: "declareWarButton"
                Layout.fillWidth: true
                visible: dialog.presenter.canDeclareWar
                variant: "destructive"
                text: "Declare War ⚔️"
                onClicked: dialog.presenter.confirmDeclareWar()
            }
            TessavoButton {
                objectName: "declareWarCancelButton"
                Layout.fillWidth: true
                variant: "secondary"
                text: "Cancel"
                onClicked: dialog.presenter.cancelDeclareWar()
            }
        }
    }
}
