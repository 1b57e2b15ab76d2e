import QtQuick
import Tessavo

// Inbox: a placeholder until its screen is built; the main screen already presents it from its flag.
Item {
    id: sheet
    property GameViewModel viewModel

    objectName: "inboxActivityFeedSheet"
    implicitWidth: 420
    implicitHeight: 280
    Accessible.role: Accessible.Pane
    Accessible.name: "Inbox"

    Text {
        anchors.centerIn: parent
        text: "Inbox"
        font: TessavoTypography.bodyBold
        color: TessavoPalette.textSecondary
    }
}
