import QtQuick
import QtQuick.Layouts
import Tessavo

// "Active Commercial Trade Routes": every route the world holds, whoever owns it.
ColumnLayout {
    id: section

    property var rows: []

    objectName: "tradeRoutesSection"
    spacing: 10

    DiplomacySectionHeading { text: "Active Commercial Trade Routes" }

    TessavoGlassCard {
        objectName: "noTradeRoutesCard"
        Layout.fillWidth: true
        visible: section.rows.length === 0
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
            required property var modelData
            objectName: "tradeRoute_" + modelData.id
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
                            symbol: routeCard.modelData.symbol
                            size: TessavoTypography.captionBold.pixelSize
                            color: TessavoPalette[routeCard.modelData.iconTint]
                        }
                        Text {
                            objectName: "routeTitle"
                            text: routeCard.modelData.title
                            font: TessavoTypography.bodyBold
                            color: TessavoPalette.textPrimary
                        }
                    }
                    Text {
                        objectName: "routeDetail"
                        Layout.fillWidth: true
                        text: routeCard.modelData.detail
                        font: TessavoTypography.captionMono
                        color: TessavoPalette.textSecondary
                        wrapMode: Text.Wrap
                    }
                    Text {
                        objectName: "routeSchedule"
                        visible: text !== ""
                        text: routeCard.modelData.scheduleLine
                        font: TessavoTypography.microBadge
                        color: TessavoPalette[routeCard.modelData.scheduleTint]
                    }
                }
                TessavoBadgePill {
                    objectName: "routeBadge"
                    text: routeCard.modelData.badgeText
                    tint: TessavoPalette[routeCard.modelData.badgeTint]
                }
            }
        }
    }
}
