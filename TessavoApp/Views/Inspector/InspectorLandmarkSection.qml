import QtQuick
import Tessavo

// The landmark on the tile: its emoji, name and category, the HX it adds each turn, and what it gives.
Column {
    id: section
    property var drawer
    property var model: ({})

    spacing: 6
    Accessible.role: Accessible.Grouping
    Accessible.name: model.name

    Row {
        width: parent.width
        spacing: 6
        Text {
            id: landmarkEmoji
            objectName: "landmarkEmoji"
            anchors.verticalCenter: parent.verticalCenter
            text: section.model.emoji
            font.pixelSize: 16
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - landmarkEmoji.width - bonus.width - 2 * parent.spacing - 4
            spacing: 1
            Text {
                objectName: "landmarkName"
                width: parent.width
                text: section.model.name
                font: TessavoTypography.captionBold
                color: TessavoPalette.textPrimary
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Text {
                objectName: "landmarkCategory"
                width: parent.width
                text: section.model.categoryText
                font: TessavoTypography.microBadge
                color: TessavoPalette.sovereignGold
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
        TessavoBadgePill {
            id: bonus
            objectName: "landmarkBonus"
            anchors.verticalCenter: parent.verticalCenter
            text: section.model.bonusBadge
            systemImage: "sparkles"
            tint: TessavoPalette.sovereignGold
        }
    }
    Text {
        objectName: "landmarkDescription"
        width: parent.width
        text: section.model.description
        font: TessavoTypography.microBadge
        color: TessavoPalette.textSecondary
        wrapMode: Text.WordWrap
        maximumLineCount: 3
        elide: Text.ElideRight
    }
}
