import QtQuick
import QtQuick.Layouts
import Tessavo

// One statistic of the overview: symbol and value in the tint over a one-line title; an equal share of the row.
ColumnLayout {
    id: pill

    property string title
    property string value
    property string icon
    property color tint

    Layout.fillWidth: true
    Layout.preferredWidth: 1
    spacing: 3
    Accessible.role: Accessible.StaticText
    Accessible.name: title + " " + value

    Row {
        Layout.alignment: Qt.AlignHCenter
        spacing: 4
        Icon {
            anchors.verticalCenter: parent.verticalCenter
            symbol: pill.icon
            size: TessavoTypography.microBadge.pixelSize
            color: pill.tint
        }
        Text {
            objectName: "statValue"
            anchors.verticalCenter: parent.verticalCenter
            text: pill.value
            font: TessavoTypography.heroMetric
            color: pill.tint
        }
    }
    Text {
        Layout.alignment: Qt.AlignHCenter
        Layout.maximumWidth: pill.width
        text: pill.title
        font: TessavoTypography.microBadge
        color: TessavoPalette.textSecondary
        maximumLineCount: 1
        elide: Text.ElideRight
    }
}
