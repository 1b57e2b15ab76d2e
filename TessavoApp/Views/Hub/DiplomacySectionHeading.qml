import QtQuick
import QtQuick.Layouts
import Tessavo

// A section's heading on the dashboard.
Text {
    Layout.fillWidth: true
    Layout.leftMargin: 4
    font: TessavoTypography.title
    color: TessavoPalette.textPrimary
    wrapMode: Text.Wrap
    Accessible.role: Accessible.Heading
    Accessible.name: text
}
