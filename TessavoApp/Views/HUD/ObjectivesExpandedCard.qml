import QtQuick
import Tessavo

// The expanded face: the mastery header, the playstyle switcher with XP, bar and perks, the streaming yields,
// and the regional quests.
Item {
    id: card

    required property ObjectivesPresenter presenter
    readonly property color accent: presenter.accentColor

    objectName: "objectivesExpandedCard"
    implicitWidth: 380
    implicitHeight: column.implicitHeight + 28

    HUDSurface {
        anchors.fill: parent
        cornerRadius: 18
        fill: Qt.rgba(0.06, 0.09, 0.16, 0.95)
        borderColor: TessavoPalette.withOpacity(card.accent, 0.45)
        borderWidth: 1.2
        shadowOpacity: 0.42
        shadowRadius: 16
        shadowOffsetY: 6
    }

    // A bar that fills a fraction of its width, never less than its minimum.
    component FillBar: Item {
        id: bar
        property real fraction
        property real minimumFill
        property color fillColor
        property color trackColor
        implicitHeight: 6
        Rectangle { anchors.fill: parent; radius: height / 2; color: bar.trackColor }
        Rectangle {
            objectName: "barFill"
            height: parent.height
            width: Math.max(bar.width * bar.fraction, bar.minimumFill)
            radius: height / 2
            color: bar.fillColor
        }
    }

    Column {
        id: column
        x: 14
        y: 14
        width: parent.width - 28
        spacing: 12

        // ---- Header ----
        Item {
            width: parent.width
            height: 38
            Rectangle {
                id: badge
                width: 38
                height: 38
                radius: 11
                color: TessavoPalette.withOpacity(card.accent, 0.22)
                Text { anchors.centerIn: parent; text: card.presenter.playstyleEmoji; font.pixelSize: 20 }
            }
            Column {
                anchors.left: badge.right
                anchors.leftMargin: 10
                anchors.right: collapseButton.left
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                Row {
                    spacing: 6
                    Text {
                        objectName: "objectivesMasteryHeading"
                        anchors.verticalCenter: parent.verticalCenter
                        text: card.presenter.masteryHeading
                        font.pixelSize: 14
                        font.bold: true
                        color: "white"
                    }
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: tierCapsule.implicitWidth + 14
                        height: tierCapsule.implicitHeight + 4
                        radius: height / 2
                        color: TessavoPalette.withOpacity(card.accent, 0.22)
                        Text {
                            id: tierCapsule
                            objectName: "objectivesTierCapsule"
                            anchors.centerIn: parent
                            text: card.presenter.tierCapsuleText
                            font: TessavoTypography.microBadge
                            color: card.accent
                        }
                    }
                }
                Text {
                    objectName: "objectivesMasterySubtitle"
                    text: card.presenter.masterySubtitle
                    font.pixelSize: 11
                    font.weight: Font.Medium
                    color: Qt.rgba(1, 1, 1, 0.72)
                }
            }
            HUDButton {
                id: collapseButton
                objectName: "objectivesCollapseButton"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: "Collapse Objectives HUD"
                onClicked: card.presenter.collapse()
                contentItem: Icon { symbol: "chevron.up.circle.fill"; size: 20; color: Qt.rgba(1, 1, 1, 0.75) }
            }
        }

        // ---- Playstyle mastery ----
        Rectangle {
            width: parent.width
            height: mastery.implicitHeight + 20
            radius: 12
            color: Qt.rgba(0, 0, 0, 0.28)
            Column {
                id: mastery
                x: 10
                y: 10
                width: parent.width - 20
                spacing: 7
                Row {
                    spacing: 6
                    Repeater {
                        model: card.presenter.playstyleChips
                        HUDButton {
                            id: chip
                            objectName: "playstyleChip" + modelData.playstyle
                            readonly property bool active: modelData.isActive
                            text: modelData.name
                            onClicked: card.presenter.activateOrSwitchPlaystyle(modelData.playstyle)
                            contentItem: Item {
                                implicitWidth: chipRow.implicitWidth + 18
                                implicitHeight: chipRow.implicitHeight + 10
                                Rectangle {
                                    anchors.centerIn: parent
                                    width: parent.implicitWidth
                                    height: parent.implicitHeight
                                    radius: height / 2
                                    color: chip.active ? modelData.color : Qt.rgba(1, 1, 1, 0.08)
                                    border.width: 1
                                    border.color: chip.active ? modelData.color : Qt.rgba(1, 1, 1, 0.14)
                                }
                                Row {
                                    id: chipRow
                                    anchors.centerIn: parent
                                    spacing: 4
                                    Text {
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: modelData.emoji
                                        font.pixelSize: 12
                                    }
                                    Text {
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: modelData.name
                                        font.pixelSize: 11
                                        font.bold: true
                                        color: chip.active ? "black" : Qt.rgba(1, 1, 1, 0.85)
                                    }
                                }
                            }
                        }
                    }
                }
                Item {
                    width: parent.width
                    height: Math.max(xpText.implicitHeight, nextTier.implicitHeight)
                    Text {
                        id: xpText
                        objectName: "objectivesXP"
                        anchors.verticalCenter: parent.verticalCenter
                        text: card.presenter.xpText
                        font.pixelSize: 12
                        font.bold: true
                        color: card.accent
                    }
                    Text {
                        id: nextTier
                        objectName: "objectivesNextTier"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        text: card.presenter.nextTierText
                        font.pixelSize: 11
                        font.weight: card.presenter.isMaxTier ? Font.DemiBold : Font.Medium
                        color: card.presenter.isMaxTier ? StandardColors.yellow : Qt.rgba(1, 1, 1, 0.7)
                    }
                }
                FillBar {
                    objectName: "objectivesMasteryBar"
                    width: parent.width
                    height: 7
                    fraction: card.presenter.masteryProgress
                    minimumFill: 8
                    fillColor: card.accent
                    trackColor: Qt.rgba(1, 1, 1, 0.12)
                }
                Column {
                    topPadding: 2
                    spacing: 4
                    Repeater {
                        model: card.presenter.perks
                        Row {
                            objectName: "perk" + modelData.id
                            spacing: 6
                            readonly property bool unlocked: modelData.isUnlocked
                            Icon {
                                anchors.verticalCenter: parent.verticalCenter
                                symbol: parent.unlocked ? "checkmark.circle.fill" : "lock.fill"
                                size: 11
                                color: parent.unlocked ? card.accent : Qt.rgba(1, 1, 1, 0.4)
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: modelData.tierText
                                font: TessavoTypography.microBadge
                                color: parent.unlocked ? "white" : Qt.rgba(1, 1, 1, 0.55)
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: modelData.title
                                font.pixelSize: 11
                                font.weight: parent.unlocked ? Font.DemiBold : Font.Normal
                                color: parent.unlocked ? Qt.rgba(1, 1, 1, 0.92) : Qt.rgba(1, 1, 1, 0.55)
                                maximumLineCount: 1
                            }
                        }
                    }
                }
            }
        }

        // ---- Streaming tile yields ----
        Rectangle {
            width: parent.width
            height: yields.implicitHeight + 20
            radius: 12
            color: TessavoPalette.withOpacity(StandardColors.cyan, 0.1)
            border.color: TessavoPalette.withOpacity(StandardColors.cyan, 0.3)
            border.width: 1
            Column {
                id: yields
                x: 10
                y: 10
                width: parent.width - 20
                spacing: 6
                Item {
                    width: parent.width
                    height: Math.max(yieldTitle.implicitHeight, rate.implicitHeight)
                    Row {
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 5
                        Icon {
                            anchors.verticalCenter: parent.verticalCenter
                            symbol: "bolt.horizontal.fill"
                            size: 12
                            color: StandardColors.cyan
                        }
                        Text {
                            id: yieldTitle
                            text: "Streaming Tile Yields"
                            font.pixelSize: 12
                            font.bold: true
                            color: "white"
                        }
                    }
                    Row {
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 4
                        Text {
                            id: rate
                            objectName: "objectivesYieldRate"
                            anchors.verticalCenter: parent.verticalCenter
                            text: card.presenter.rateText
                            font.pixelSize: 12
                            font.weight: Font.ExtraBold
                            color: StandardColors.cyan
                        }
                        Text {
                            objectName: "objectivesHourlyRate"
                            anchors.verticalCenter: parent.verticalCenter
                            text: card.presenter.hourlyRateText
                            font.pixelSize: 11
                            font.weight: Font.Medium
                            color: Qt.rgba(1, 1, 1, 0.68)
                        }
                    }
                }
                Item {
                    objectName: "objectivesNextCycle"
                    visible: card.presenter.hasNextTileCycle
                    width: parent.width
                    height: visible ? cycleText.implicitHeight : 0
                    FillBar {
                        anchors.left: parent.left
                        anchors.right: cycleText.left
                        anchors.rightMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        height: 5
                        fraction: card.presenter.nextTileCycleProgress
                        minimumFill: 6
                        fillColor: StandardColors.cyan
                        trackColor: Qt.rgba(1, 1, 1, 0.1)
                    }
                    Text {
                        id: cycleText
                        objectName: "objectivesNextCycleText"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        text: card.presenter.nextTileCycleText
                        font.pixelSize: 11
                        font.weight: Font.DemiBold
                        font.family: TessavoTypography.captionMono.family
                        color: Qt.rgba(1, 1, 1, 0.75)
                    }
                }
            }
        }

        // ---- Regional objectives ----
        Column {
            width: parent.width
            spacing: 8
            Item {
                width: parent.width
                height: Math.max(questsTitle.implicitHeight, showAll.visible ? 24 : 0)
                Text {
                    id: questsTitle
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Regional Objectives"
                    font.pixelSize: 12
                    font.bold: true
                    color: Qt.rgba(1, 1, 1, 0.9)
                }
                HUDButton {
                    id: showAll
                    objectName: "objectivesShowAllButton"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    visible: card.presenter.showsShowAllButton
                    text: card.presenter.showAllButtonText
                    onClicked: card.presenter.toggleShowAllQuests()
                    contentItem: Text {
                        text: showAll.text
                        font.pixelSize: 11
                        font.weight: Font.DemiBold
                        color: StandardColors.cyan
                        horizontalAlignment: Text.AlignRight
                        verticalAlignment: Text.AlignVCenter
                    }
                }
            }
            Text {
                objectName: "objectivesNoQuests"
                visible: card.presenter.activeQuestCount === 0
                width: parent.width
                text: "Place your Home Base to unlock regional playstyle quests."
                font.pixelSize: 12
                color: Qt.rgba(1, 1, 1, 0.65)
                wrapMode: Text.WordWrap
            }
            // Keyed rows: a change to one quest re-reads that row only.
            Repeater {
                objectName: "objectivesQuestRows"
                model: card.presenter.questModel
                ObjectiveQuestRow {
                    width: parent.width
                    quest: model.quest
                    onClaim: card.presenter.claimQuest(model.quest.id)
                }
            }
        }
    }
}
