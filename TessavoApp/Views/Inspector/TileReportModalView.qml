import QtQuick
import Tessavo

// Report Tile: a placeholder until its screen is built; the main screen already presents it from its flag.
Item {
    id: sheet
    property GameViewModel viewModel
    property var coordinate
    objectName: "tileReportModalView"
    implicitWidth: 420
    implicitHeight: 280
    Accessible.role: Accessible.Pane
    Accessible.name: "Report Tile"

    Text {
        anchors.centerIn: parent
        text: "Report Tile"
        font: TessavoTypography.bodyBold
        color: TessavoPalette.textSecondary
    }
}
