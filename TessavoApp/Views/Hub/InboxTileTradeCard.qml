import QtQuick
import QtQuick.Layouts
import Tessavo

// A border tile-trade proposal: the hexes and bundles on each side; Accept and Decline while it is pending.
ColumnLayout {
    id: tileTrade
    required property var card
    required property InboxFeedPresenter feed
    spacing: 10

    Rectangle {
        Layout.fillWidth: true
        Layout.topMargin: 4
        implicitHeight: header.implicitHeight + 14
        radius: 9
        color: TessavoPalette.subtleFill
        border.color: TessavoPalette.subtleBorder
        border.width: 0.9
        RowLayout {
            id: header
            x: 10
            y: 7
            width: parent.width - 20
            spacing: 6
            Icon { objectName: "tileTradeSymbol"; symbol: tileTrade.card.tileSymbol; size: TessavoTypography.captionBold.pixelSize; color: TessavoPalette.diplomaticTeal }
            Text { objectName: "tileTradeTitle"; Layout.fillWidth: true; text: tileTrade.card.tileTitle; font: TessavoTypography.captionBold; color: TessavoPalette.textPrimary; maximumLineCount: 1; elide: Text.ElideRight }
            TessavoBadgePill { objectName: "tileTradeBadge"; text: tileTrade.card.tileBadge; tint: TessavoPalette.diplomaticTeal }
        }
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 8
        Rectangle {
            objectName: "receivePanel"
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            implicitHeight: receive.implicitHeight + 18
            radius: 10
            color: TessavoPalette.withOpacity(TessavoPalette.strideEmerald, 0.1)
            border.color: TessavoPalette.withOpacity(TessavoPalette.strideEmerald, 0.3)
            border.width: 0.9
            Column {
                id: receive
                x: 9
                y: 9
                spacing: 3
                Text { text: "YOU RECEIVE HEX"; font: TessavoTypography.microBadge; color: TessavoPalette.strideEmerald }
                Text { objectName: "receiveLine"; text: tileTrade.card.receiveLine; font: TessavoTypography.captionBold; color: TessavoPalette.textPrimary }
                Text { text: tileTrade.card.receiveCoordinate; font: TessavoTypography.captionMono; color: TessavoPalette.textSecondary }
                Text { objectName: "receiveResources"; visible: !!tileTrade.card.receiveResources; text: tileTrade.card.receiveResources || ""; font: TessavoTypography.microBadge; color: TessavoPalette.textSecondary }
            }
        }
        Rectangle {
            objectName: "transferPanel"
            visible: tileTrade.card.showsTransfer
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            implicitHeight: transfer.implicitHeight + 18
            radius: 10
            color: TessavoPalette.withOpacity(TessavoPalette.sovereignGold, 0.1)
            border.color: TessavoPalette.withOpacity(TessavoPalette.sovereignGold, 0.3)
            border.width: 0.9
            Column {
                id: transfer
                x: 9
                y: 9
                spacing: 3
                Text { text: "YOU TRANSFER"; font: TessavoTypography.microBadge; color: TessavoPalette.sovereignGold }
                Text { objectName: "transferLine"; visible: !!tileTrade.card.transferLine; text: tileTrade.card.transferLine || ""; font: TessavoTypography.captionBold; color: TessavoPalette.textPrimary }
                Text { visible: !!tileTrade.card.transferCoordinate; text: tileTrade.card.transferCoordinate || ""; font: TessavoTypography.captionMono; color: TessavoPalette.textSecondary }
                Text { objectName: "transferResources"; visible: !!tileTrade.card.transferResources; text: tileTrade.card.transferResources || ""; font: TessavoTypography.microBadge; color: TessavoPalette.textSecondary }
            }
        }
    }
    RowLayout {
        objectName: "tileTradeActions"
        visible: tileTrade.card.showsActions
        Layout.fillWidth: true
        spacing: 8
        TessavoButton {
            objectName: "tileTradeAcceptButton"
            Layout.fillWidth: true
            isFullWidth: true
            variant: "primary"
            systemImage: "checkmark"
            text: "Accept"
            minHeight: 44
            enabled: tileTrade.card.acceptEnabled
            onClicked: tileTrade.feed.accept(tileTrade.card.id)
        }
        TessavoButton {
            objectName: "tileTradeDeclineButton"
            Layout.fillWidth: true
            isFullWidth: true
            variant: "destructive"
            text: "Decline"
            minHeight: 44
            onClicked: tileTrade.feed.decline(tileTrade.card.id)
        }
    }
}
