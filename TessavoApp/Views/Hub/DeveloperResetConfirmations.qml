import QtQuick
import Tessavo

// The two confirmations of the destructive developer tools, over the whole sheet. The presenter holds their
// flags and runs what the player confirms.
Item {
    id: confirmations

    property var presenter

    anchors.fill: parent
    z: 80

    HubConfirmationDialog {
        objectName: "clearPlayerConfirmation"
        presented: confirmations.presenter.showingClearPlayerConfirmation
        title: "Clear Player Data?"
        message: "Resets your device as if freshly installed and clears your backend player identity and territory while keeping other players intact."
        confirmTitle: "Clear Player Data"
        onConfirmed: confirmations.presenter.confirmClearPlayerData()
        onCancelled: confirmations.presenter.cancelDialogs()
    }
    HubConfirmationDialog {
        objectName: "resetServerConfirmation"
        presented: confirmations.presenter.showingResetServerConfirmation
        title: "Reset Global Server?"
        message: "Wipes all players, territories, and shards globally so every device starts fresh in a pristine world."
        confirmTitle: "Reset Server (All Players)"
        onConfirmed: confirmations.presenter.confirmResetServer()
        onCancelled: confirmations.presenter.cancelDialogs()
    }
}
