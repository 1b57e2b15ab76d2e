import QtQuick
import QtQuick.Layouts
import Tessavo

// One faction met: who they are, how the player stands with them, their size, trust and route, the actions,
// and below them whichever of the faction's drawers is open.
TessavoGlassCard {
    id: factionCard

    property var card: ({})
    property DiplomacyDashboardPresenter presenter

    objectName: "factionCard_" + card.id
    cornerRadius: 16
    borderColor: TessavoPalette.withOpacity(TessavoPalette[card.borderTint] ?? TessavoPalette.subtleBorder,
                                            card.borderOpacity ?? 1)
    borderWidth: 1.2
    padding: 14
    shadowRadius: 12
    Accessible.role: Accessible.Grouping
    Accessible.name: card.displayName ?? ""

    ColumnLayout {
        width: parent.width
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            spacing: 10

            Rectangle {
                objectName: "factionAvatar"
                implicitWidth: 40
                implicitHeight: 40
                radius: 10
                color: TessavoPalette.color(factionCard.card.colorHex ?? "")
                Text {
                    objectName: "factionAvatarEmoji"
                    anchors.centerIn: parent
                    text: factionCard.card.avatarEmoji ?? ""
                    font.pixelSize: 18
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 3
                RowLayout {
                    spacing: 6
                    Text {
                        objectName: "factionName"
                        text: factionCard.card.displayName ?? ""
                        font: TessavoTypography.title
                        color: TessavoPalette.textPrimary
                    }
                    TessavoBadgePill {
                        objectName: "relationPill"
                        text: factionCard.card.relationText ?? ""
                        emoji: factionCard.card.relationEmoji ?? ""
                        tint: TessavoPalette[factionCard.card.relationTint] ?? TessavoPalette.sovereignGold
                    }
                }
                Text {
                    objectName: "factionArchetype"
                    text: factionCard.card.archetypeText ?? ""
                    font: TessavoTypography.microBadge
                    color: TessavoPalette.electricCyanText
                }
            }
        }

        Text {
            objectName: "factionSummary"
            Layout.fillWidth: true
            text: factionCard.card.archetypeSummary ?? ""
            font: TessavoTypography.caption
            color: TessavoPalette.textSecondary
            wrapMode: Text.Wrap
        }

        Flow {
            Layout.fillWidth: true
            spacing: 8
            TessavoStatChip {
                objectName: "hexChip"
                value: factionCard.card.hexChip ?? ""
                systemImage: "hexagon.fill"
                tint: TessavoPalette.textSecondary
            }
            TessavoStatChip {
                objectName: "karmaChip"
                value: factionCard.card.karmaChip ?? ""
                tint: TessavoPalette.color(factionCard.card.karmaColorHex ?? "")
            }
            TessavoStatChip {
                objectName: "routeChip"
                visible: (factionCard.card.routeChip ?? "") !== ""
                value: factionCard.card.routeChip ?? ""
                systemImage: "cart.fill"
                tint: TessavoPalette[factionCard.card.routeChipTint] ?? TessavoPalette.strideEmerald
            }
        }

        Text {
            objectName: "sharedDefenseLine"
            Layout.fillWidth: true
            visible: text !== ""
            text: factionCard.card.sharedDefenseLine ?? ""
            font: TessavoTypography.microBadge
            color: TessavoPalette.diplomaticTeal
            wrapMode: Text.Wrap
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: TessavoPalette.subtleBorder
        }

        // At war: a notice instead of every action.
        Row {
            objectName: "warNotice"
            Layout.alignment: Qt.AlignHCenter
            visible: factionCard.card.isHostile ?? false
            spacing: 5
            Accessible.role: Accessible.StaticText
            Accessible.name: "At War • Attacks Authorized"
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                symbol: "flame.fill"
                size: TessavoTypography.microBadge.pixelSize
                color: TessavoPalette.hostileCrimson
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "At War • Attacks Authorized"
                font: TessavoTypography.captionBold
                color: TessavoPalette.hostileCrimson
            }
        }

        Repeater {
            model: [factionCard.card.firstRow ?? [], factionCard.card.secondRow ?? []]
            RowLayout {
                required property var modelData
                Layout.fillWidth: true
                visible: modelData.length > 0
                spacing: 8
                Repeater {
                    model: parent.modelData
                    TessavoButton {
                        required property var modelData
                        objectName: modelData.id + "Button_" + factionCard.card.id
                        text: modelData.title
                        systemImage: modelData.symbol
                        variant: modelData.variant
                        tint: modelData.tint === "" ? undefined : TessavoPalette[modelData.tint]
                        minHeight: 34
                        isFullWidth: true
                        onClicked: factionCard.presenter.pressFactionButton(modelData.id, factionCard.card.id)
                    }
                }
            }
        }

        Loader {
            Layout.fillWidth: true
            active: factionCard.card.isHXDrawerOpen ?? false
            visible: active
            sourceComponent: DiplomacyHXDrawer { presenter: factionCard.presenter }
        }
        Loader {
            Layout.fillWidth: true
            active: factionCard.card.isRouteDrawerOpen ?? false
            visible: active
            sourceComponent: DiplomacyRouteDrawer { presenter: factionCard.presenter }
        }
        Loader {
            Layout.fillWidth: true
            active: factionCard.card.isTileTradeDrawerOpen ?? false
            visible: active
            sourceComponent: DiplomacyTileTradeDrawer { presenter: factionCard.presenter }
        }
    }
}
