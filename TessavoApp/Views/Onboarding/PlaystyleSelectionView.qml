import QtQuick
import Tessavo

// The playstyle choice: one card per playstyle with its starter goals, the all-mechanics banner and the confirm
// button. A card tap only moves the highlight; the button records the choice, then tells `playstyleSelected`.
Rectangle {
    id: screen

    property GameViewModel viewModel
    readonly property alias presenter: presenter
    signal playstyleSelected(string style)

    objectName: "playstyleSelectionView"
    color: Qt.rgba(0.04, 0.06, 0.10, 1)
    Accessible.role: Accessible.Pane
    Accessible.name: "Choose Your Playstyle"

    PlaystyleSelectionPresenter {
        id: presenter
        objectName: "playstyleSelectionPresenter"
        onboarding: screen.viewModel ? screen.viewModel.onboarding : null
        onPlaystyleSelected: (style) => screen.playstyleSelected(style)
    }

    Column {
        id: header
        anchors.top: parent.top
        anchors.topMargin: 16
        width: parent.width
        spacing: 6
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 8
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                symbol: "sparkles"
                size: 20
                color: StandardColors.cyan
            }
            Text {
                objectName: "playstyleTitle"
                anchors.verticalCenter: parent.verticalCenter
                text: "Choose Your Playstyle"
                font.pixelSize: 22
                font.bold: true
                color: "white"
            }
        }
        Text {
            x: 20
            width: parent.width - 40
            text: "Tailors your starting quests and guidance. No mechanics are locked!"
            font.pixelSize: 13
            color: Qt.rgba(1, 1, 1, 0.7)
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
        }
    }

    Flickable {
        objectName: "playstyleList"
        anchors.top: header.bottom
        anchors.topMargin: 16
        anchors.bottom: confirmButton.top
        anchors.bottomMargin: 16
        width: parent.width
        contentHeight: cards.implicitHeight + 16
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: cards
            x: 16
            y: 8
            width: parent.width - 32
            spacing: 14

            Repeater {
                model: presenter.cards
                HUDButton {
                    id: card
                    required property var modelData
                    readonly property bool selected: modelData.id === presenter.selectedStyle
                    readonly property color accent: modelData.accent
                    objectName: "playstyleCard-" + modelData.id
                    width: cards.width
                    text: modelData.displayName
                    onClicked: presenter.chooseCard(modelData.id)
                    contentItem: Item {
                        implicitHeight: cardColumn.implicitHeight + 28
                        FirstRunPanel {
                            objectName: "playstyleCardPanel"
                            anchors.fill: parent
                            cornerRadius: 16
                            fillColor: Qt.rgba(0.08, 0.11, 0.18, 0.92)
                            borderColor: card.selected ? card.accent : Qt.rgba(1, 1, 1, 0.1)
                            borderWidth: card.selected ? 2 : 1
                            shadowColor: card.selected ? TessavoPalette.withOpacity(card.accent, 0.25) : "transparent"
                            shadowRadius: 10
                            shadowOffset: 2
                        }
                        Column {
                            id: cardColumn
                            x: 14
                            y: 14
                            width: parent.width - 28
                            spacing: 12

                            Row {
                                width: parent.width
                                spacing: 12
                                Rectangle {
                                    objectName: "playstyleIconTile"
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: 48
                                    height: 48
                                    radius: 14
                                    color: TessavoPalette.withOpacity(card.accent, card.selected ? 0.3 : 0.15)
                                    Text {
                                        anchors.centerIn: parent
                                        text: card.modelData.icon
                                        font.pixelSize: 26
                                    }
                                }
                                Column {
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: parent.width - 48 - 24 - mark.width
                                    spacing: 2
                                    Row {
                                        spacing: 8
                                        Text {
                                            anchors.verticalCenter: parent.verticalCenter
                                            text: card.modelData.displayName
                                            font.pixelSize: 17
                                            font.bold: true
                                            color: "white"
                                        }
                                        Rectangle {
                                            anchors.verticalCenter: parent.verticalCenter
                                            width: badgeTitle.implicitWidth + 12
                                            height: badgeTitle.implicitHeight + 4
                                            radius: height / 2
                                            color: TessavoPalette.withOpacity(card.accent, 0.25)
                                            Text {
                                                id: badgeTitle
                                                anchors.centerIn: parent
                                                text: card.modelData.badgeTitle
                                                font.pixelSize: 10
                                                font.weight: Font.Black
                                                color: card.accent
                                            }
                                        }
                                    }
                                    Text {
                                        text: card.modelData.subtitle
                                        font.pixelSize: 12
                                        color: Qt.rgba(1, 1, 1, 0.75)
                                    }
                                }
                                Icon {
                                    id: mark
                                    objectName: "playstyleSelectionMark"
                                    anchors.verticalCenter: parent.verticalCenter
                                    symbol: card.selected ? "checkmark.circle.fill" : "circle"
                                    size: 20
                                    color: card.selected ? card.accent : Qt.rgba(1, 1, 1, 0.3)
                                }
                            }

                            Text {
                                objectName: "playstyleDescription"
                                width: parent.width
                                text: card.modelData.description
                                font.pixelSize: 12
                                color: Qt.rgba(1, 1, 1, 0.85)
                                wrapMode: Text.WordWrap
                                maximumLineCount: 3
                                elide: Text.ElideRight
                            }

                            Item {
                                width: parent.width
                                height: goals.implicitHeight + 20
                                Rectangle {
                                    anchors.fill: parent
                                    radius: 10
                                    color: Qt.rgba(0, 0, 0, 0.25)
                                }
                                Column {
                                    id: goals
                                    x: 10
                                    y: 10
                                    width: parent.width - 20
                                    spacing: 4
                                    Text {
                                        text: "STARTER GOALS"
                                        font.pixelSize: 9
                                        font.bold: true
                                        font.family: "monospace"
                                        color: card.accent
                                    }
                                    Repeater {
                                        model: card.modelData.goals
                                        Row {
                                            required property string modelData
                                            objectName: "playstyleGoal"
                                            width: goals.width
                                            spacing: 6
                                            Text {
                                                objectName: "playstyleGoalBullet"
                                                text: "•"
                                                font.pixelSize: 11
                                                color: card.accent
                                            }
                                            Text {
                                                objectName: "playstyleGoalText"
                                                width: parent.width - 12
                                                text: modelData
                                                font.pixelSize: 11
                                                color: Qt.rgba(1, 1, 1, 0.8)
                                                wrapMode: Text.WordWrap
                                            }
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }

            // Whatever the choice, nothing is locked.
            Item {
                objectName: "mechanicsGuaranteeBanner"
                width: parent.width
                height: bannerRow.implicitHeight + 24
                Rectangle {
                    anchors.fill: parent
                    radius: 12
                    color: TessavoPalette.withOpacity(StandardColors.cyan, 0.1)
                    border.color: TessavoPalette.withOpacity(StandardColors.cyan, 0.25)
                    border.width: 1
                }
                Row {
                    id: bannerRow
                    x: 12
                    y: 12
                    width: parent.width - 24
                    spacing: 10
                    Icon {
                        anchors.verticalCenter: parent.verticalCenter
                        symbol: "lock.open.fill"
                        size: 15
                        color: StandardColors.cyan
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - 25
                        text: "All mechanics (Stride, Harvesting, Building, Combat, Trade) are 100% unlocked for all playstyles."
                        font.pixelSize: 11
                        color: Qt.rgba(1, 1, 1, 0.85)
                        wrapMode: Text.WordWrap
                    }
                }
            }
        }
    }

    HUDButton {
        id: confirmButton
        objectName: "playstyleConfirmButton"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.bottomMargin: 12
        text: presenter.confirmTitle
        onClicked: presenter.confirm()
        contentItem: Item {
            implicitHeight: confirmRow.implicitHeight + 28
            FirstRunPanel {
                anchors.fill: parent
                cornerRadius: 14
                shadowColor: TessavoPalette.withOpacity(StandardColors.cyan, 0.35)
                shadowRadius: 8
                shadowOffset: 3
                fillColor: StandardColors.cyan
            }
            Rectangle {
                anchors.fill: parent
                radius: 14
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: StandardColors.cyan }
                    GradientStop { position: 1; color: "#0A84FF" }  // standard blue
                }
            }
            Row {
                id: confirmRow
                anchors.centerIn: parent
                spacing: 8
                Text {
                    objectName: "playstyleConfirmTitle"
                    anchors.verticalCenter: parent.verticalCenter
                    text: presenter.confirmTitle
                    font.pixelSize: 17
                    font.bold: true
                    color: "white"
                }
                Icon {
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: "arrow.right"
                    size: 17
                    color: "white"
                }
            }
        }
    }
}
