import QtQuick
import QtQuick.Layouts
import Tessavo

// "Pending Border Tile Trades": offers sent to or by the player, answered or withdrawn here.
ColumnLayout {
    id: section

    property DiplomacyDashboardPresenter presenter

    objectName: "pendingTradesSection"
    spacing: 8

    DiplomacySectionHeading { text: "Pending Border Tile Trades" }

    Repeater {
        model: section.presenter ? section.presenter.pendingTileTrades : []
        TessavoGlassCard {
            id: offerCard
            required property var modelData
            objectName: "pendingTrade_" + modelData.id
            Layout.fillWidth: true
            cornerRadius: 16
            borderColor: TessavoPalette.withOpacity(TessavoPalette.diplomaticTeal, 0.45)
            borderWidth: 1.2
            padding: 14
            shadowRadius: 12

            ColumnLayout {
                width: parent.width
                spacing: 8
                // Anchored rather than laid out: a RowLayout keeps the height the wrapping title had while the
                // card was still narrow and centres the chip on it, below the card.
                Item {
                    Layout.fillWidth: true
                    implicitHeight: Math.max(offerTitle.implicitHeight, pendingPill.implicitHeight)
                    Text {
                        id: offerTitle
                        objectName: "pendingTradeTitle"
                        anchors.left: parent.left
                        anchors.right: pendingPill.left
                        anchors.rightMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        text: offerCard.modelData.title
                        font: TessavoTypography.bodyBold
                        color: TessavoPalette.textPrimary
                        wrapMode: Text.Wrap
                    }
                    TessavoBadgePill {
                        id: pendingPill
                        objectName: "pendingTradePill"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Pending"
                        tint: TessavoPalette.sovereignGold
                    }
                }
                Text {
                    objectName: "pendingTradeDetail"
                    Layout.fillWidth: true
                    text: offerCard.modelData.detail
                    font: TessavoTypography.captionMono
                    color: TessavoPalette.textSecondary
                    wrapMode: Text.Wrap
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    visible: offerCard.modelData.isIncoming
                    TessavoButton {
                        objectName: "acceptTradeButton_" + offerCard.modelData.id
                        text: "Accept Hex Trade"
                        variant: "primary"
                        minHeight: 34
                        isFullWidth: true
                        onClicked: section.presenter.acceptTileTrade(offerCard.modelData.id)
                    }
                    TessavoButton {
                        objectName: "declineTradeButton_" + offerCard.modelData.id
                        text: "Decline"
                        variant: "destructive"
                        minHeight: 34
                        onClicked: section.presenter.declineTileTrade(offerCard.modelData.id)
                    }
                }
                TessavoButton {
                    objectName: "cancelTradeButton_" + offerCard.modelData.id
                    Layout.fillWidth: true
                    visible: !offerCard.modelData.isIncoming
                    text: "Cancel Offer"
                    variant: "ghost"
                    minHeight: 34
                    isFullWidth: true
                    onClicked: section.presenter.declineTileTrade(offerCard.modelData.id)
                }
            }
        }
    }
}
