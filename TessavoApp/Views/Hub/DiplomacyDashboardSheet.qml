import QtQuick
import Tessavo

// Diplomacy: a placeholder until its screen is built; the main screen already presents it from its flag.
Item {
    id: sheet
    property GameViewModel viewModel

    objectName: "diplomacyDashboardSheet"
    implicitWidth: 420
    implicitHeight: 280
    Accessible.role: Accessible.Pane
    Accessible.name: "Diplomacy"

    Text {
        anchors.centerIn: parent
        text: "Diplomacy"
        font: TessavoTypography.bodyBold
        color: TessavoPalette.textSecondary
    }
}
