import QtQuick
import Tessavo

// Welcome to Tessavo: a placeholder until its screen is built; the main screen already presents it from its flag.
Item {
    id: sheet
    property GameViewModel viewModel

    objectName: "onboardingFlowView"
    implicitWidth: 420
    implicitHeight: 280
    Accessible.role: Accessible.Pane
    Accessible.name: "Welcome to Tessavo"

    Text {
        anchors.centerIn: parent
        text: "Welcome to Tessavo"
        font: TessavoTypography.bodyBold
        color: TessavoPalette.textSecondary
    }
}
