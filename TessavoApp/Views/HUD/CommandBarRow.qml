import QtQuick
import Tessavo

// One row of the tactical command bar: the turn reserve pill, the world hub globe and the game menu.
Row {
    id: row

    required property TopHUDPresenter hud
    required property TurnReservePresenter reserve
    property bool compact: false

    spacing: compact ? 6 : 10

    TurnReservePill {
        anchors.verticalCenter: parent.verticalCenter
        presenter: row.reserve
        compact: row.compact
    }

    // The world hub: sync status, online players and the unread badge.
    HUDButton {
        id: globe
        objectName: row.compact ? "worldHubButtonCompact" : "worldHubButton"
        anchors.verticalCenter: parent.verticalCenter
        text: row.hud.worldHubAccessibilityLabel
        readonly property string shownStatus: row.hud.syncStatus
        onClicked: row.hud.openWorldHub(shownStatus)

        contentItem: Item {
            implicitWidth: Math.max(44, globeRow.implicitWidth + 2 * (row.compact ? 9 : 11))
            implicitHeight: 44
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                height: 38
                radius: height / 2
                color: Qt.rgba(1, 1, 1, 0.08)
                border.color: TessavoPalette.withOpacity(row.hud.syncStatusColor, 0.45)
                border.width: 1
                Row {
                    id: globeRow
                    anchors.centerIn: parent
                    spacing: row.compact ? 4 : 5
                    Icon {
                        anchors.verticalCenter: parent.verticalCenter
                        symbol: "globe"
                        size: 15
                        color: StandardColors.cyan
                    }
                    Row {
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 3
                        Item {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 8
                            height: 8
                            ProgressSpinner {
                                objectName: "syncSpinner"
                                visible: row.hud.isSyncing
                                anchors.centerIn: parent
                                width: 8
                                height: 8
                                tint: row.hud.syncStatusColor
                            }
                            Rectangle {
                                objectName: "syncDot"
                                visible: !row.hud.isSyncing
                                anchors.centerIn: parent
                                width: 7
                                height: 7
                                radius: 3.5
                                color: row.hud.syncStatusColor
                            }
                        }
                        Text {
                            objectName: "onlineCount"
                            anchors.verticalCenter: parent.verticalCenter
                            text: row.hud.onlineCountText
                            font.pixelSize: 12
                            font.bold: true
                            color: "white"
                        }
                    }
                }
            }
            Rectangle {
                objectName: "unreadBadge"
                visible: row.hud.showsUnreadBadge
                x: parent.width - width - 1
                y: 2
                width: 9
                height: 9
                radius: 4.5
                color: Qt.rgba(1, 0.27, 0.34, 1)
                border.color: Qt.rgba(0.06, 0.09, 0.16, 1)
                border.width: 1.5
            }
        }
    }

    HUDButton {
        objectName: "gameMenuButton"
        anchors.verticalCenter: parent.verticalCenter
        text: "Game Menu and Settings"
        onClicked: row.hud.openGameMenu()
        contentItem: Item {
            implicitWidth: 44
            implicitHeight: 44
            Rectangle {
                anchors.centerIn: parent
                width: 38
                height: 38
                radius: 19
                color: Qt.rgba(1, 1, 1, 0.1)
                border.color: Qt.rgba(1, 1, 1, 0.14)
                border.width: 1
                Icon {
                    anchors.centerIn: parent
                    symbol: "gearshape.fill"
                    size: 16
                    color: Qt.rgba(1, 1, 1, 0.9)
                }
            }
        }
    }
}
