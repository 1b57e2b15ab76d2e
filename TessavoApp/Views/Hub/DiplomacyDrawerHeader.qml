import QtQuick
import QtQuick.Layouts
import Tessavo

// A drawer's first row: its symbol and title, then whatever follows at the trailing edge.
RowLayout {
    id: header

    property string title
    property string symbol
    default property alias trailing: trailingArea.data

    Layout.fillWidth: true
    spacing: 8

    Icon {
        symbol: header.symbol
        size: TessavoTypography.captionBold.pixelSize
        color: TessavoPalette.textPrimary
    }
    Text {
        text: header.title
        font: TessavoTypography.captionBold
        color: TessavoPalette.textPrimary
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    Item { Layout.fillWidth: true }
    Row { id: trailingArea }
}
