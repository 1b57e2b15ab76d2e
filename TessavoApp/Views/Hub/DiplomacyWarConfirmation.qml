import QtQuick
import QtQuick.Layouts
import Tessavo

// "Declare War?": the dashboard's confirmation before a declaration; either button closes it.
Item {
    id: dialog

    property DiplomacyDashboardPresenter presenter
    readonly property bool presented: presenter ? presenter.isShowingWarAlert : false

    objectName: "dashboardWarConfirmation"
    visible: presented
    z: 80
    focus: presented
    Keys.onEscapePressed: presenter.cancelWarDeclaration()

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
        Accessible.name: "Declare War?"

        ColumnLayout {
            id: column
            anchors.fill: parent
            anchors.margins: 18
            spacing: 12

            Text {
                objectName: "dashboardWarTitle"
                Layout.fillWidth: true
                text: "Declare War?"
                font: TessavoTypography.bodyBold
                color: TessavoPalette.textPrimary
                horizontalAlignment: Text.AlignHCenter
            }
            Text {
                objectName: "dashboardWarMessage"
                Layout.fillWidth: true
                text: dialog.presenter ? dialog.presenter.warAlertMessage : ""
                font: TessavoTypography.caption
                color: TessavoPalette.textSecondary
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            TessavoButton {
                objectName: "dashboardDeclareWarButton"
                Layout.fillWidth: true
                visible: dialog.presenter ? dialog.presenter.canDeclareWar : false
                variant: "destructive"
                text: "Declare War ⚔️"
                onClicked: dialog.presenter.confirmWarDeclaration()
            }
            TessavoButton {
                objectName: "dashboardWarCancelButton"
                Layout.fillWidth: true
                variant: "secondary"
                text: "Cancel"
                onClicked: dialog.presenter.cancelWarDeclaration()
            }
        }
    }
}
