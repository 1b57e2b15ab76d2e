import QtQuick
import QtQuick.Layouts
import Tessavo

// A captioned, sideways-scrolling row of tile cards.
ColumnLayout {
    id: picker

    property string caption
    default property alias row: strip.flickableData

    Layout.fillWidth: true
    spacing: 6

    Text {
        text: picker.caption
        font: TessavoTypography.microBadge
        color: TessavoPalette.textSecondary
    }
    Flickable {
        id: strip
        Layout.fillWidth: true
        implicitHeight: contentHeight
        contentWidth: contentItem.childrenRect.width
        contentHeight: contentItem.childrenRect.height
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true
    }
}
