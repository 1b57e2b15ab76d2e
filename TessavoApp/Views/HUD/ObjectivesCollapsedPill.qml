import QtQuick
import Tessavo

// The collapsed face: playstyle and tier, the top quest, the streaming rate, and a claim button while the
// top quest waits for its reward.
Item {
    id: pill

    required property ObjectivesPresenter presenter
    readonly property color accent: presenter.accentColor
    readonly property bool highlighted: presenter.readyToClaimCount > 0

    objectName: "objectivesCollapsedPill"
    implicitWidth: row.implicitWidth + 24
    implicitHeight: row.implicitHeight + 14

    HUDSurface {
        objectName: "objectivesPillSurface"
        anchors.fill: parent
        fill: Qt.rgba(0.06, 0.09, 0.16, 0.93)
        borderColor: pill.highlighted ? TessavoPalette.withOpacity(StandardColors.yellow, 0.65) : Qt.rgba(1, 1, 1, 0.18)
        borderWidth: pill.highlighted ? 1.3 : 1.0
        shadowRadius: 10
        shadowOffsetY: 4
    }

    component Divider: Rectangle { width: 1; height: 14; color: Qt.rgba(1, 1, 1, 0.18) }

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 8

        HUDButton {
            id: expandButton
            objectName: "objectivesExpandButton"
            anchors.verticalCenter: parent.verticalCenter
            text: "Expand Playstyle Mastery and Objectives"
            onClicked: pill.presenter.expand()
            contentItem: Row {
                spacing: 8
                Row {
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 5
                    Text {
                        objectName: "objectivesPillEmoji"
                        anchors.verticalCenter: parent.verticalCenter
                        text: pill.presenter.playstyleEmoji
                        font.pixelSize: 14
                    }
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: tierText.implicitWidth + 12
                        height: tierText.implicitHeight + 4
                        radius: height / 2
                        color: TessavoPalette.withOpacity(pill.accent, 0.2)
                        Text {
                            id: tierText
                            objectName: "objectivesPillTier"
                            anchors.centerIn: parent
                            text: pill.presenter.tierBadgeText
                            font: TessavoTypography.microBadge
                            color: pill.accent
                        }
                    }
                }
                Divider { anchors.verticalCenter: parent.verticalCenter }
                Row {
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 5
                    Text {
                        objectName: "objectivesPillQuestTitle"
                        anchors.verticalCenter: parent.verticalCenter
                        text: pill.presenter.topQuestTitle
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                        color: pill.presenter.hasTopQuest ? "white" : Qt.rgba(1, 1, 1, 0.88)
                        maximumLineCount: 1
                    }
                    Text {
                        objectName: "objectivesPillQuestProgress"
                        anchors.verticalCenter: parent.verticalCenter
                        visible: text.length > 0
                        text: pill.presenter.topQuestProgressText
                        font: TessavoTypography.microBadge
                        color: Qt.rgba(1, 1, 1, 0.75)
                    }
                }
                Divider { anchors.verticalCenter: parent.verticalCenter }
                Text {
                    objectName: "objectivesPillRate"
                    anchors.verticalCenter: parent.verticalCenter
                    text: pill.presenter.rateText
                    font: TessavoTypography.microBadge
                    color: StandardColors.cyan
                }
                Icon {
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: "chevron.down"
                    size: 11
                    color: Qt.rgba(1, 1, 1, 0.7)
                }
            }
        }

        HUDButton {
            id: claimButton
            objectName: "objectivesPillClaimButton"
            anchors.verticalCenter: parent.verticalCenter
            visible: pill.presenter.showsTopQuestClaim
            text: pill.presenter.topQuestClaimLabel
            onClicked: pill.presenter.claimQuest(pill.presenter.topQuestID)
            contentItem: Item {
                implicitWidth: claimText.implicitWidth + 20
                implicitHeight: claimText.implicitHeight + 10
                Rectangle {
                    anchors.centerIn: parent
                    width: parent.implicitWidth
                    height: parent.implicitHeight
                    radius: height / 2
                    gradient: Gradient {
                        orientation: Gradient.Horizontal
                        GradientStop { position: 0; color: Qt.rgba(0.1, 0.92, 0.96, 1) }
                        GradientStop { position: 1; color: Qt.rgba(0.98, 0.8, 0.22, 1) }
                    }
                }
                Text {
                    id: claimText
                    anchors.centerIn: parent
                    text: "Claim Reward ⚡"
                    font.pixelSize: 11
                    font.weight: Font.ExtraBold
                    color: "black"
                }
            }
        }
    }
}
