import QtQuick
import QtQuick.Layouts
import Tessavo

// An offline-turn summary: turns processed, reserve gained, hexes harvested.
RowLayout {
    id: summary
    required property var card
    spacing: 6
    Repeater {
        model: [
            { name: "processedBox", title: "Processed", value: summary.card.processedText, tint: "textPrimary" },
            { name: "reserveBox", title: "Reserve", value: summary.card.reserveText, tint: "electricCyanText" },
            { name: "harvestedBox", title: "Harvested", value: summary.card.harvestedText, tint: "strideEmerald" }
        ]
        delegate: Rectangle {
            objectName: modelData.name
            property alias valueText: value.text
            Layout.fillWidth: true
            implicitHeight: box.implicitHeight + 14
            radius: 10
            color: TessavoPalette.subtleFill
            border.color: TessavoPalette.withOpacity(TessavoPalette[modelData.tint], 0.24)
            border.width: 0.9
            Column {
                id: box
                anchors.centerIn: parent
                width: parent.width - 12
                spacing: 2
                Text { width: parent.width; horizontalAlignment: Text.AlignHCenter; text: modelData.title; font: TessavoTypography.microBadge; color: TessavoPalette.textSecondary; maximumLineCount: 1 }
                Text {
                    id: value
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: modelData.value
                    font: TessavoTypography.captionBold
                    color: TessavoPalette[modelData.tint]
                    maximumLineCount: 1
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: Math.round(TessavoTypography.captionBold.pixelSize * 0.72)
                }
            }
        }
    }
}
