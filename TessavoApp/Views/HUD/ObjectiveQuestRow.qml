import QtQuick
import Tessavo

// One regional quest: its archetype, title and rewards, the objective, a progress bar and its state (claimed,
// a claim button, or the progress).
Item {
    id: row

    property var quest: ({})
    readonly property color tint: quest.color
    signal claim()

    objectName: "questRow_" + quest.id
    implicitHeight: column.implicitHeight + 20

    Rectangle {
        objectName: "questRowSurface"
        anchors.fill: parent
        radius: 12
        color: Qt.rgba(1, 1, 1, 0.06)
        border.width: 1
        border.color: row.quest.isReady ? TessavoPalette.withOpacity(StandardColors.yellow, 0.55)
                                        : Qt.rgba(1, 1, 1, 0.1)
    }

    Column {
        id: column
        x: 10
        y: 10
        width: parent.width - 20
        spacing: 6

        Item {
            width: parent.width
            height: Math.max(title.implicitHeight, reward.implicitHeight)
            Row {
                anchors.left: parent.left
                anchors.right: reward.left
                anchors.rightMargin: 6
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6
                Text { anchors.verticalCenter: parent.verticalCenter; text: row.quest.emoji; font.pixelSize: 14 }
                Text {
                    id: title
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.quest.title
                    font.pixelSize: 13
                    font.bold: true
                    color: "white"
                    maximumLineCount: 1
                    elide: Text.ElideRight
                }
            }
            Text {
                id: reward
                objectName: "questReward"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: row.quest.rewardText
                font: TessavoTypography.microBadge
                color: row.tint
            }
        }

        Text {
            width: parent.width
            text: row.quest.objective
            font.pixelSize: 12
            color: Qt.rgba(1, 1, 1, 0.75)
            wrapMode: Text.WordWrap
        }

        Item {
            width: parent.width
            height: Math.max(stateSlot.implicitHeight, 6)
            Item {
                id: bar
                anchors.left: parent.left
                anchors.right: stateSlot.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                height: 6
                Rectangle { anchors.fill: parent; radius: 3; color: Qt.rgba(1, 1, 1, 0.1) }
                Rectangle {
                    objectName: "questBarFill"
                    height: 6
                    width: Math.max(bar.width * row.quest.fraction, 6)
                    radius: 3
                    color: row.quest.isCompleted ? StandardColors.green : row.tint
                }
            }
            Item {
                id: stateSlot
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                implicitWidth: row.quest.isClaimed ? claimed.implicitWidth
                             : row.quest.isReady ? claimButton.implicitWidth : progress.implicitWidth
                implicitHeight: row.quest.isReady ? claimButton.implicitHeight : progress.implicitHeight
                width: implicitWidth
                height: implicitHeight
                Text {
                    id: claimed
                    objectName: "questClaimed"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: row.quest.isClaimed
                    text: "Claimed ✓"
                    font.pixelSize: 11
                    font.bold: true
                    color: Qt.rgba(1, 1, 1, 0.55)
                }
                HUDButton {
                    id: claimButton
                    objectName: "questClaimButton"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: row.quest.isReady
                    text: "Claim Reward ⚡"
                    onClicked: row.claim()
                    contentItem: Item {
                        implicitWidth: claimLabel.implicitWidth + 20
                        implicitHeight: claimLabel.implicitHeight + 10
                        Rectangle {
                            anchors.centerIn: parent
                            width: parent.implicitWidth
                            height: parent.implicitHeight
                            radius: height / 2
                            gradient: Gradient {
                                orientation: Gradient.Horizontal
                                GradientStop { position: 0; color: StandardColors.cyan }
                                GradientStop { position: 1; color: StandardColors.yellow }
                            }
                        }
                        Text {
                            id: claimLabel
                            anchors.centerIn: parent
                            text: claimButton.text
                            font.pixelSize: 12
                            font.weight: Font.ExtraBold
                            color: "black"
                        }
                    }
                }
                Text {
                    id: progress
                    objectName: "questProgress"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: !row.quest.isClaimed && !row.quest.isReady
                    text: row.quest.progressText
                    font: TessavoTypography.microBadge
                    color: Qt.rgba(1, 1, 1, 0.82)
                }
            }
        }
    }
}
