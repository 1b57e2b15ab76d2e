import QtQuick
import QtQuick.Layouts
import Tessavo

// The player's diplomatic position at a glance: name and tick, the neighbour count, and four statistics.
TessavoGlassCard {
    id: card

    property var overview: ({})

    objectName: "diplomacyOverviewCard"
    cornerRadius: 16
    padding: 14
    shadowRadius: 12

    ColumnLayout {
        width: parent.width
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            ColumnLayout {
                spacing: 3
                Text {
                    objectName: "overviewPlayerName"
                    text: card.overview.playerName ?? ""
                    font: TessavoTypography.title
                    color: TessavoPalette.textPrimary
                }
                Text {
                    objectName: "overviewTick"
                    text: card.overview.tickText ?? ""
                    font: TessavoTypography.captionMono
                    color: TessavoPalette.textSecondary
                }
            }
            Item { Layout.fillWidth: true }
            TessavoBadgePill {
                objectName: "overviewNeighbors"
                text: card.overview.neighborsText ?? ""
                systemImage: "flag.2.crossed.fill"
                tint: TessavoPalette.electricCyanText
            }
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: TessavoPalette.subtleBorder
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            DiplomacyStatPill {
                objectName: "statTradeRoutes"
                title: "Trade Routes"; value: card.overview.tradeRoutes ?? ""
                icon: "cart.fill"; tint: TessavoPalette.strideEmerald
            }
            DiplomacyStatPill {
                objectName: "statAllies"
                title: "Allies"; value: card.overview.allies ?? ""
                icon: "shield.fill"; tint: TessavoPalette.electricCyanText
            }
            DiplomacyStatPill {
                objectName: "statAtWar"
                title: "At War"; value: card.overview.atWar ?? ""
                icon: "flame.fill"; tint: TessavoPalette.hostileCrimson
            }
            DiplomacyStatPill {
                objectName: "statTrust"
                title: "Trust"; value: card.overview.trustValue ?? ""
                icon: "hand.raised.fill"; tint: TessavoPalette.color(card.overview.trustColorHex ?? "")
            }
        }
    }
}
