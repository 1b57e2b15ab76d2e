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
    // Unbounded: a column layout is otherwise no wider than its widest child, so the four would shrink to
    // their values and cut their titles.
    Layout.maximumWidth: Number.POSITIVE_INFINITY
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
        objectName: "statTitle"
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        text: pill.title
        font: TessavoTypography.microBadge
        color: TessavoPalette.textSecondary
        maximumLineCount: 1
        elide: Text.ElideRight
    }
}
