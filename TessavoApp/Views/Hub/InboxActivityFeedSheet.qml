import QtQuick
import Tessavo

// The stand-alone "Inbox" sheet around the feed; its closing action is the sheet's own dismissal.
Item {
    id: sheet
    property GameViewModel viewModel

    objectName: "inboxActivityFeedSheet"
    implicitWidth: 420
    implicitHeight: 600
    Accessible.role: Accessible.Pane
    Accessible.name: "Inbox"

    // "Done": the generic haptic, then the sheet closes.
    function done() {
        content.presenter.playDismissHaptic()
        sheet.viewModel.inbox.isShowingInboxSheet = false
    }

    // The canvas behind everything, out to the sheet's edges: nothing of the map shows through.
    Rectangle {
        anchors.fill: parent
        anchors.margins: -16
        anchors.topMargin: -52
        radius: 18
        color: TessavoPalette.canvasBackground
    }
    Text {
        objectName: "inboxTitle"
        y: -40
        text: "Inbox"
        font: TessavoTypography.title
        color: TessavoPalette.textPrimary
    }
    InboxActivityFeedContent {
        id: content
        anchors.fill: parent
        viewModel: sheet.viewModel
        onDismiss: sheet.viewModel.inbox.isShowingInboxSheet = false
    }
}
