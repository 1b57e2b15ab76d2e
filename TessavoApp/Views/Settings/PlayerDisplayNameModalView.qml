import QtQuick
import Tessavo

// Choose a Display Name: a placeholder until its screen is built; the main screen already presents it from its flag.
Item {
    id: sheet
    property GameViewModel viewModel

    objectName: "playerDisplayNameModalView"
    implicitWidth: 420
    implicitHeight: 280
    Accessible.role: Accessible.Pane
    Accessible.name: "Choose a Display Name"

    Text {
        anchors.centerIn: parent
        text: "Choose a Display Name"
        font: TessavoTypography.bodyBold
        color: TessavoPalette.textSecondary
    }
}
