import QtQuick
import Tessavo

// World Hub: a placeholder until its screen is built; the main screen already presents it from its flag.
Item {
    id: sheet
    property GameViewModel viewModel

    objectName: "regionDashboardSheet"
    implicitWidth: 420
    implicitHeight: 280
    Accessible.role: Accessible.Pane
    Accessible.name: "World Hub"

    Text {
        anchors.centerIn: parent
        text: "World Hub"
        font: TessavoTypography.bodyBold
        color: TessavoPalette.textSecondary
    }
}
