import QtQuick
import Tessavo

// The defence the tile draws from friendly neighbours: the total and how it is made up.
Column {
    id: section
    property var drawer
    property var model: ({})

    spacing: 6
    Accessible.role: Accessible.Grouping
    Accessible.name: "Ally Defense"

    Item {
        width: parent.width
        height: Math.max(titleRow.implicitHeight, allyBadge.implicitHeight)
        Row {
            id: titleRow
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                symbol: "shield.lefthalf.filled"
                size: TessavoTypography.captionBold.pixelSize
                color: TessavoPalette.textPrimary
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Ally Defense"
                font: TessavoTypography.captionBold
                color: TessavoPalette.textPrimary
                maximumLineCount: 1
            }
        }
        TessavoBadgePill {
            id: allyBadge
            objectName: "allyDefenseBadge"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: section.model.badge
            tint: TessavoPalette.diplomaticTeal
        }
    }
    Text {
        objectName: "allyDefenseSummary"
        width: parent.width
        text: section.model.summary
        font: TessavoTypography.microBadge
        color: TessavoPalette.textSecondary
        wrapMode: Text.WordWrap
        maximumLineCount: 3
        elide: Text.ElideRight
    }
}
