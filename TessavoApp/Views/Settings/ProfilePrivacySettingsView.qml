import QtQuick
import Tessavo

// Privacy & Safety: a placeholder until its screen is built; the main screen already presents it from its flag.
Item {
    id: sheet
    property GameViewModel viewModel

    objectName: "profilePrivacySettingsView"
    implicitWidth: 420
    implicitHeight: 280
    Accessible.role: Accessible.Pane
    Accessible.name: "Privacy & Safety"

    Text {
        anchors.centerIn: parent
        text: "Privacy & Safety"
        font: TessavoTypography.bodyBold
        color: TessavoPalette.textSecondary
    }
}
