import QtQuick
import Tessavo

// The flow's second page: the privacy-safe origin cards, built once for the presentation. A tap chooses that
// card's option and moves the view model's candidate to it.
Item {
    id: picker

    required property OnboardingFlowPresenter presenter

    objectName: "safeOriginPickerStepView"

    Column {
        id: header
        anchors.top: parent.top
        anchors.topMargin: 10
        width: parent.width
        spacing: 6
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 8
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                symbol: "shield.lefthalf.filled"
                size: 20
                color: StandardColors.cyan
            }
            Text {
                objectName: "safeOriginTitle"
                anchors.verticalCenter: parent.verticalCenter
                text: "Privacy-Safe Home Base"
                font.pixelSize: 22
                font.bold: true
                color: "white"
            }
        }
        Text {
            x: 20
            width: parent.width - 40
            text: "Tessavo protects your home address by anchoring your capital in nearby public space or offset neighborhood tiles."
            font.pixelSize: 13
            color: Qt.rgba(1, 1, 1, 0.7)
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
        }
    }

    Flickable {
        objectName: "safeOriginList"
        anchors.top: header.bottom
        anchors.topMargin: 16
        anchors.bottom: parent.bottom
        width: parent.width
        contentHeight: cards.implicitHeight + 16
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: cards
            x: 16
            y: 8
            width: parent.width - 32
            spacing: 12
            Repeater {
                model: picker.presenter.originCards
                HUDButton {
                    id: card
                    required property var modelData
                    objectName: "originCard-" + modelData.id
                    width: cards.width
                    text: modelData.title
                    readonly property bool selected: modelData.id === picker.presenter.selectedOriginID
                    onClicked: picker.presenter.chooseOrigin(modelData.id)
                    contentItem: Item {
                        implicitHeight: cardRow.implicitHeight + 24
                        Rectangle {
                            anchors.fill: parent
                            radius: 14
                            color: Qt.rgba(0.08, 0.11, 0.18, 0.9)
                            border.color: card.selected ? StandardColors.cyan : Qt.rgba(1, 1, 1, 0.1)
                            border.width: card.selected ? 2 : 1
                        }
                        Row {
                            id: cardRow
                            x: 12
                            y: 12
                            width: parent.width - 24
                            spacing: 12
                            Rectangle {
                                objectName: "originIconTile"
                                anchors.verticalCenter: parent.verticalCenter
                                width: 44
                                height: 44
                                radius: 12
                                color: TessavoPalette.withOpacity(card.modelData.accent, card.selected ? 0.3 : 0.15)
                                Icon {
                                    anchors.centerIn: parent
                                    symbol: card.modelData.iconName
                                    size: 20
                                    color: card.modelData.accent
                                }
                            }
                            Column {
                                anchors.verticalCenter: parent.verticalCenter
                                width: parent.width - 44 - 24 - mark.width
                                spacing: 3
                                Row {
                                    spacing: 6
                                    width: parent.width
                                    Text {
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: Math.min(implicitWidth, parent.width - (badge.visible ? badge.width + 6 : 0))
                                        text: card.modelData.title
                                        font.pixelSize: 15
                                        font.bold: true
                                        color: "white"
                                        elide: Text.ElideRight
                                    }
                                    Rectangle {
                                        id: badge
                                        objectName: "originBadge"
                                        visible: card.modelData.recommendedBadge.length > 0
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: badgeText.implicitWidth + 12
                                        height: badgeText.implicitHeight + 4
                                        radius: height / 2
                                        color: TessavoPalette.withOpacity(StandardColors.green, 0.25)
                                        Text {
                                            id: badgeText
                                            anchors.centerIn: parent
                                            text: card.modelData.recommendedBadge
                                            font.pixelSize: 9
                                            font.weight: Font.Black
                                            color: StandardColors.green
                                        }
                                    }
                                }
                                Text {
                                    width: parent.width
                                    text: card.modelData.subtitle
                                    font.pixelSize: 11
                                    color: Qt.rgba(1, 1, 1, 0.75)
                                    wrapMode: Text.WordWrap
                                    maximumLineCount: 2
                                    elide: Text.ElideRight
                                }
                            }
                            Icon {
                                id: mark
                                objectName: "originSelectionMark"
                                anchors.verticalCenter: parent.verticalCenter
                                symbol: card.selected ? "checkmark.circle.fill" : "circle"
                                size: 20
                                color: card.selected ? StandardColors.cyan : Qt.rgba(1, 1, 1, 0.25)
                            }
                        }
                    }
                }
            }
        }
    }
}
