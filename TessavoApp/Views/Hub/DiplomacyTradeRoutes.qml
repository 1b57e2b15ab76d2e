import QtQuick
import QtQuick.Layouts
import Tessavo

// "Active Commercial Trade Routes": every route the world holds, whoever owns it.
ColumnLayout {
    id: section

    // The routes' keyed rows, one role `route`.
    property var rows: null

    objectName: "tradeRoutesSection"
    spacing: 10

    DiplomacySectionHeading { text: "Active Commercial Trade Routes" }

    TessavoGlassCard {
        objectName: "noTradeRoutesCard"
        Layout.fillWidth: true
        visible: !section.rows || section.rows.count === 0
        cornerRadius: 16
        padding: 14
        shadowRadius: 12
        ColumnLayout {
            width: parent.width
            spacing: 6
            Text {
                Layout.alignment: Qt.AlignHCenter
                text: "No Active Trade Routes"
                font: TessavoTypography.bodyBold
                color: TessavoPalette.textPrimary
            }
            Text {
                Layout.fillWidth: true
                Layout.leftMargin: 8
                Layout.rightMargin: 8
                text: "Trade routes link your Home Base or Markets to neighbor territories, generating +1 Reserve HX/m for both partners."
                font: TessavoTypography.caption
                color: TessavoPalette.textSecondary
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
        }
    }

    Repeater {
        model: section.rows
        TessavoGlassCard {
            id: routeCard
            required property var route
            objectName: "tradeRoute_" + route.id
            Layout.fillWidth: true
            cornerRadius: 16
            padding: 14
            shadowRadius: 12
            RowLayout {
                width: parent.width
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 3
                    RowLayout {
                        spacing: 6
                        Icon {
                            objectName: "routeIcon"
                            symbol: routeCard.route.symbol
                            size: TessavoTypography.captionBold.pixelSize
                            color: TessavoPalette[routeCard.route.iconTint]
                        }
                        Text {
                            objectName: "routeTitle"
                            text: routeCard.route.title
                            font: TessavoTypography.bodyBold
                            color: TessavoPalette.textPrimary
                        }
                    }
                    Text {
                        objectName: "routeDetail"
                        Layout.fillWidth: true
                        text: routeCard.route.detail
                        font: TessavoTypography.captionMono
                        color: TessavoPalette.textSecondary
                        wrapMode: Text.Wrap
                    }
                    Text {
                        objectName: "routeSchedule"
                        visible: text !== ""
                        text: routeCard.route.scheduleLine
                        font: TessavoTypography.microBadge
                        color: TessavoPalette[routeCard.route.scheduleTint]
                    }
                }
                TessavoBadgePill {
                    objectName: "routeBadge"
                    text: routeCard.route.badgeText
                    tint: TessavoPalette[routeCard.route.badgeTint]
                }
            }
        }
    }
}
