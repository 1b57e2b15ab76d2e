import QtQuick
import QtQuick.Layouts
import Tessavo

// "Border Tile Trade": pick an own border hex to offer and, optionally, one of the partner's to ask for.
DiplomacyDrawerFrame {
    id: drawer

    property DiplomacyDashboardPresenter presenter
    readonly property var model: presenter ? presenter.tileTradeDrawer : ({})

    objectName: "tileTradeDrawer"
    accent: TessavoPalette.diplomaticTeal

    DiplomacyDrawerHeader {
        title: "Border Tile Trade"
        symbol: "hexagon.fill"
        TessavoBadgePill {
            objectName: "borderHexCount"
            text: drawer.model.badgeText ?? ""
            tint: TessavoPalette.diplomaticTeal
        }
    }

    Text {
        objectName: "noBorderTilesText"
        Layout.fillWidth: true
        visible: !(drawer.model.hasOwnTiles ?? false)
        text: drawer.model.noTilesText ?? ""
        font: TessavoTypography.caption
        color: TessavoPalette.textSecondary
        wrapMode: Text.Wrap
    }

    Rectangle {
        objectName: "tileTradePreview"
        Layout.fillWidth: true
        visible: (drawer.model.previewText ?? "") !== ""
        implicitHeight: previewRow.implicitHeight + 16
        radius: 9
        color: TessavoPalette.withOpacity(TessavoPalette.diplomaticTeal, 0.12)
        border.color: TessavoPalette.withOpacity(TessavoPalette.diplomaticTeal, 0.38)
        border.width: 1
        RowLayout {
            id: previewRow
            anchors.fill: parent
            anchors.leftMargin: 10
            anchors.rightMargin: 10
            spacing: 6
            Icon {
                symbol: drawer.model.previewSymbol ?? ""
                size: TessavoTypography.captionBold.pixelSize
                color: TessavoPalette.diplomaticTeal
            }
            Text {
                objectName: "tileTradePreviewText"
                Layout.fillWidth: true
                text: drawer.model.previewText ?? ""
                font: TessavoTypography.captionBold
                color: TessavoPalette.textPrimary
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
        }
    }

    DiplomacyTilePicker {
        visible: drawer.model.hasOwnTiles ?? false
        caption: "YOUR ADJACENT BORDER HEX TO OFFER"
        DiplomacyTilePickerRow {
            tiles: drawer.model.ownTiles ?? []
            namePrefix: "offerTile_"
            accent: TessavoPalette.diplomaticTeal
            onPicked: (q, r) => drawer.presenter.chooseOfferedTile(q, r)
        }
    }

    DiplomacyTilePicker {
        visible: (drawer.model.hasOwnTiles ?? false) && (drawer.model.showsRequestPicker ?? false)
        caption: "OPTIONAL PARTNER BORDER HEX TO REQUEST"
        DiplomacyTilePickerRow {
            tiles: drawer.model.partnerTiles ?? []
            namePrefix: "requestTile_"
            accent: TessavoPalette.sovereignGold
            showsGiftCard: true
            isGiftSelected: drawer.model.isGiftSelected ?? true
            onPicked: (q, r) => drawer.presenter.chooseRequestedTile(q, r)
            onGiftPicked: drawer.presenter.chooseGift()
        }
    }

    TessavoButton {
        objectName: "proposeTileTradeButton"
        Layout.fillWidth: true
        visible: drawer.model.hasOwnTiles ?? false
        text: drawer.model.proposeTitle ?? ""
        systemImage: "arrow.left.arrow.right.square.fill"
        variant: "primary"
        tint: TessavoPalette.diplomaticTeal
        foregroundOverride: TessavoPalette.onCyanFill
        minHeight: 44
        isFullWidth: true
        enabled: drawer.model.proposeEnabled ?? false
        onClicked: drawer.presenter.proposeTileTrade()
    }
}
