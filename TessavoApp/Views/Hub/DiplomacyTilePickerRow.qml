import QtQuick
import QtQuick.Templates as T
import Tessavo

// The cards of one picker: optionally the gift card first, then one card per tile (selected ones lit in the
// accent).
Row {
    id: row

    property var tiles: []
    property string namePrefix
    property color accent
    property bool showsGiftCard: false
    property bool isGiftSelected: true
    signal picked(int q, int r)
    signal giftPicked()

    spacing: 8

    T.AbstractButton {
        id: gift
        objectName: row.showsGiftCard ? "giftCard" : ""
        visible: row.showsGiftCard
        text: "🎁 Gift / Transfer"
        Accessible.role: Accessible.Button
        Accessible.name: text
        implicitWidth: giftColumn.implicitWidth + 20
        implicitHeight: giftColumn.implicitHeight + 16
        onClicked: row.giftPicked()
        contentItem: Item {}
        background: Rectangle {
            radius: 10
            color: row.isGiftSelected ? TessavoPalette.withOpacity(TessavoPalette.electricCyan, 0.2)
                                      : TessavoPalette.subtleFill
            border.color: row.isGiftSelected ? TessavoPalette.electricCyanText : TessavoPalette.subtleBorder
            border.width: row.isGiftSelected ? 1.4 : 1
        }
        Column {
            id: giftColumn
            x: 10
            y: 8
            spacing: 2
            Text { text: gift.text; font: TessavoTypography.captionBold; color: TessavoPalette.textPrimary }
            Text { text: "No tile requested"; font: TessavoTypography.microBadge; color: TessavoPalette.textSecondary }
        }
    }

    Repeater {
        model: row.tiles
        T.AbstractButton {
            id: card
            required property var modelData
            objectName: row.namePrefix + modelData.q + "_" + modelData.r
            text: modelData.title
            Accessible.role: Accessible.Button
            Accessible.name: modelData.title + " " + modelData.coordinateText
            implicitWidth: cardColumn.implicitWidth + 20
            implicitHeight: cardColumn.implicitHeight + 16
            onClicked: row.picked(modelData.q, modelData.r)
            contentItem: Item {}
            background: Rectangle {
                radius: 10
                color: card.modelData.selected ? TessavoPalette.withOpacity(row.accent, 0.22) : TessavoPalette.subtleFill
                border.color: card.modelData.selected ? row.accent : TessavoPalette.subtleBorder
                border.width: card.modelData.selected ? 1.4 : 1
            }
            Column {
                id: cardColumn
                x: 10
                y: 8
                spacing: 3
                Row {
                    spacing: 5
                    Text {
                        text: card.modelData.title
                        font: TessavoTypography.captionBold
                        color: TessavoPalette.textPrimary
                        maximumLineCount: 1
                    }
                    Text { text: card.modelData.hxText; font: TessavoTypography.microBadge; color: row.accent }
                }
                Row {
                    spacing: 5
                    Text {
                        text: card.modelData.coordinateText
                        font: TessavoTypography.microBadge
                        color: TessavoPalette.textSecondary
                    }
                    Text {
                        visible: text !== ""
                        text: card.modelData.resourcesText
                        font: TessavoTypography.microBadge
                        color: TessavoPalette.textSecondary
                    }
                }
            }
        }
    }
}
