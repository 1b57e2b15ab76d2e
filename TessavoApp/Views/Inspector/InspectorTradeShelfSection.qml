import QtQuick
import Tessavo

// Trade this border tile: how many neighbours could take it, and the button into the diplomacy sheet.
Column {
    id: section
    property var drawer
    property var model: ({})

    spacing: 8
    Accessible.role: Accessible.Grouping
    Accessible.name: "Trade Tile"

    Item {
        width: parent.width
        height: Math.max(titleRow.implicitHeight, nearBadge.implicitHeight)
        Row {
            id: titleRow
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                symbol: "arrow.left.arrow.right.square.fill"
                size: TessavoTypography.captionBold.pixelSize
                color: TessavoPalette.textPrimary
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Trade Tile"
                font: TessavoTypography.captionBold
                color: TessavoPalette.textPrimary
                maximumLineCount: 1
            }
        }
        TessavoBadgePill {
            id: nearBadge
            objectName: "tradeNeighborBadge"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: section.model.badge
            tint: TessavoPalette.diplomaticTeal
        }
    }
    Text {
        objectName: "tradeShelfText"
        width: parent.width
        text: section.model.text
        font: TessavoTypography.microBadge
        color: TessavoPalette.textSecondary
        wrapMode: Text.WordWrap
        maximumLineCount: 2
        elide: Text.ElideRight
    }
    TessavoButton {
        objectName: "tradeTileButton"
        width: parent.width
        text: "Trade Tile"
        systemImage: "arrow.left.arrow.right"
        variant: "secondary"
        tint: TessavoPalette.diplomaticTeal
        minHeight: 34
        isFullWidth: true
        onClicked: section.drawer.presenter.openTileTrade()
    }
}
