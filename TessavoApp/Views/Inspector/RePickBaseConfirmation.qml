import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tessavo

// Asked before Re-Pick Base deletes the player's world on this device and their data on the server.
Popup {
    id: dialog

    required property TileInspectorPresenter presenter

    objectName: "rePickBaseConfirmation"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(380, (parent ? parent.width : 380) - 32)
    modal: true
    dim: true
    padding: 18
    closePolicy: Popup.CloseOnEscape
    visible: presenter.isShowingRePickConfirmation
    onClosed: presenter.cancelRePickBase()

    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.45) }
    background: Rectangle {
        radius: 16
        color: TessavoPalette.obsidianElevated
        border.color: TessavoPalette.subtleBorder
        border.width: 1
    }

    contentItem: ColumnLayout {
        spacing: 12
        Accessible.role: Accessible.Dialog
        Accessible.name: dialog.presenter.rePickConfirmationTitle

        Text {
            objectName: "rePickBaseTitle"
            Layout.fillWidth: true
            text: dialog.presenter.rePickConfirmationTitle
            font: TessavoTypography.bodyBold
            color: TessavoPalette.textPrimary
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        Text {
            objectName: "rePickBaseMessage"
            Layout.fillWidth: true
            text: dialog.presenter.rePickConfirmationMessage
            font: TessavoTypography.caption
            color: TessavoPalette.textSecondary
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        TessavoButton {
            objectName: "rePickBaseConfirmButton"
            Layout.fillWidth: true
            variant: "destructive"
            text: dialog.presenter.rePickConfirmationAction
            onClicked: dialog.presenter.confirmRePickBase()
        }
        TessavoButton {
            objectName: "rePickBaseCancelButton"
            Layout.fillWidth: true
            variant: "secondary"
            text: "Cancel"
            onClicked: dialog.presenter.cancelRePickBase()
        }
    }
}
