import QtQuick
import QtQuick.Layouts
import Tessavo

// One inbox message: category, age, title and subtitle, its payload card and the fly-to-hex button. Unread
// messages are raised, in their severity's colour, with a dot; the card itself takes no clicks.
Item {
    id: itemCard
    property var card: ({})
    // The counter-offer editor's values when it is open on this card.
    property var editor: ({})
    property InboxFeedPresenter feed

    readonly property bool isRead: card.isRead === true
    readonly property color severityColor: TessavoPalette.color(card.severityColor)

    implicitHeight: content.implicitHeight + 28

    TessavoGlassCard {
        objectName: "cardGlass"
        anchors.fill: parent
        cornerRadius: 16
        padding: 14
        shadowRadius: 12
        borderColor: itemCard.isRead ? TessavoPalette.subtleBorder : TessavoPalette.withOpacity(itemCard.severityColor, 0.45)
        borderWidth: itemCard.isRead ? 1.0 : 1.4
        isElevated: !itemCard.isRead
    }
    ColumnLayout {
        id: content
        objectName: "cardContent"
        x: 14
        y: 14
        width: itemCard.width - 28
        spacing: 12
        opacity: itemCard.isRead ? 0.85 : 1.0

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            TessavoBadgePill {
                objectName: "categoryPill"
                text: itemCard.card.categoryText
                emoji: itemCard.card.categoryEmoji
                tint: itemCard.severityColor
            }
            Item { Layout.fillWidth: true; Layout.minimumWidth: 4 }
            Row {
                spacing: 6
                Text { objectName: "timeText"; anchors.verticalCenter: parent.verticalCenter; text: itemCard.card.timeText; font: TessavoTypography.microBadge; color: TessavoPalette.textMuted; maximumLineCount: 1 }
                Rectangle {
                    objectName: "unreadDot"
                    visible: !itemCard.isRead
                    anchors.verticalCenter: parent.verticalCenter
                    width: 8
                    height: 8
                    radius: 4
                    color: TessavoPalette.electricCyan
                }
            }
        }
        Column {
            Layout.fillWidth: true
            spacing: 4
            Text { objectName: "itemTitle"; width: parent.width; text: itemCard.card.title; font: TessavoTypography.title; color: TessavoPalette.textPrimary; wrapMode: Text.Wrap }
            Text { objectName: "itemSubtitle"; width: parent.width; text: itemCard.card.subtitle; font: TessavoTypography.caption; color: TessavoPalette.textSecondary; wrapMode: Text.Wrap; lineHeight: 1.1 }
        }
        Loader {
            objectName: "payloadLoader"
            Layout.fillWidth: true
            active: (itemCard.card.kind || "") !== ""
            sourceComponent: {
                switch (itemCard.card.kind) {
                case "combat": return combatCard
                case "tradeProposal": return tradeCard
                case "tileTradeProposal": return tileTradeCard
                case "pactProposal": return pactCard
                case "offlineTurnSummary": return turnSummaryCard
                }
                return null
            }
        }
        TessavoButton {
            objectName: "flyToHexButton"
            visible: (itemCard.card.flyText || "") !== ""
            Layout.fillWidth: true
            isFullWidth: true
            variant: "secondary"
            cornerRadius: 10
            horizontalPadding: 14
            verticalPadding: 8
            minHeight: 34
            text: itemCard.card.flyText
            contentItem: RowLayout {
                spacing: 6
                Icon { symbol: "location.north.line.fill"; size: TessavoTypography.captionBold.pixelSize; color: TessavoPalette.textPrimary }
                Text { text: itemCard.card.flyText; font: TessavoTypography.captionBold; color: TessavoPalette.textPrimary }
                Item { Layout.fillWidth: true }
                Icon { symbol: "chevron.right"; size: TessavoTypography.microBadge.pixelSize; color: TessavoPalette.textMuted }
            }
            onClicked: itemCard.feed.flyToHex(itemCard.card.id)
        }
    }

    Component { id: combatCard; InboxCombatCard { card: itemCard.card } }
    Component { id: tradeCard; InboxTradeProposalCard { card: itemCard.card; editor: itemCard.editor; feed: itemCard.feed } }
    Component { id: tileTradeCard; InboxTileTradeCard { card: itemCard.card; feed: itemCard.feed } }
    Component { id: pactCard; InboxPactCard { card: itemCard.card; feed: itemCard.feed } }
    Component { id: turnSummaryCard; InboxTurnSummaryCard { card: itemCard.card } }
}
