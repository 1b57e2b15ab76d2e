import QtQuick
import Tessavo

// Game Menu: a placeholder until its screen is built; the main screen already presents it from its flag.
Item {
    id: sheet
    property GameViewModel viewModel

    objectName: "gameMenuSettingsSheet"
    implicitWidth: 420
    implicitHeight: 280
    Accessible.role: Accessible.Pane
    Accessible.name: "Game Menu"

    Text {
        anchors.centerIn: parent
        text: "Game Menu"
        font: TessavoTypography.bodyBold
        color: TessavoPalette.textSecondary
    }
}
