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
        sheet.viewModel.isShowingInboxSheet = false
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
        onDismiss: sheet.viewModel.isShowingInboxSheet = false
    }
}
