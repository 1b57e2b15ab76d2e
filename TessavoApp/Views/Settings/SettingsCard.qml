import QtQuick
import QtQuick.Layouts
import Tessavo

// One card of the settings sheet: glass, radius 16, padding 14; a header (symbol and title), then the content
// in a column.
Item {
    id: card

    property string title
    property string symbol
    property real contentSpacing: 12
    default property alias content: body.data

    implicitHeight: column.implicitHeight + 28
    Accessible.role: Accessible.Grouping
    Accessible.name: title

    TessavoGlassCard {
        anchors.fill: parent
        cornerRadius: 16
        borderColor: TessavoPalette.subtleBorder
        borderWidth: 1
        isElevated: false
        padding: 14
        shadowRadius: 12
    }
    Column {
        id: column
        x: 14
        y: 14
        width: card.width - 28
        spacing: 12

        RowLayout {
            width: parent.width
            spacing: 8
            Icon {
                symbol: card.symbol
                size: TessavoTypography.title.pixelSize
                color: TessavoPalette.electricCyanText
            }
            Text {
                objectName: "cardTitle"
                Layout.fillWidth: true
                text: card.title
                textFormat: Text.PlainText
                font: TessavoTypography.title
                color: TessavoPalette.textPrimary
            }
        }
        Column {
            id: body
            width: parent.width
            spacing: card.contentSpacing
        }
    }
}
