import QtQuick
import Tessavo

// A bundle's amounts: each resource with at least 1, emoji then amount, in the order wood, water, stone.
Row {
    id: bundleRow
    // [{emoji, amount}]
    property var entries: []
    spacing: 8
    Repeater {
        model: bundleRow.entries
        delegate: Row {
            spacing: 3
            Text { text: modelData.emoji; font: TessavoTypography.caption }
            Text { objectName: "resourceAmount"; text: modelData.amount; font: TessavoTypography.captionMono; color: TessavoPalette.textPrimary }
        }
    }
}
