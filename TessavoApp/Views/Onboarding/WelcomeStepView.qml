import QtQuick
import Tessavo

// The flow's first page: the emblem, the greeting and the game's three pillars.
Item {
    id: welcome

    required property OnboardingFlowPresenter presenter

    objectName: "welcomeStepView"

    Flickable {
        anchors.fill: parent
        contentHeight: Math.max(height, column.implicitHeight + 32)
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: column
            width: parent.width
            y: Math.max(16, (parent.height - implicitHeight) / 2)
            spacing: 24

            // The emblem: a globe on a circle shaded from cyan (top leading) to blue.
            Item {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 96
                height: 96
                Rectangle {
                    anchors.fill: parent
                    radius: 48
                    rotation: -45
                    gradient: Gradient {
                        GradientStop { position: 0; color: TessavoPalette.withOpacity(StandardColors.cyan, 0.35) }
                        GradientStop { position: 1; color: Qt.rgba(10 / 255, 132 / 255, 1, 0.15) }  // standard blue
                    }
                }
                Icon {
                    anchors.centerIn: parent
                    symbol: "globe.americas.fill"
                    size: 50
                    color: StandardColors.cyan
                }
            }

            Column {
                width: parent.width
                spacing: 8
                Text {
                    objectName: "welcomeTitle"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "Welcome to Tessavo"
                    font.pixelSize: 28
                    font.bold: true
                    color: "white"
                }
                Text {
                    x: 24
                    width: parent.width - 48
                    text: "A tactile geospatial strategy MMO built on Earth's real-world geography."
                    font.pixelSize: 15
                    color: Qt.rgba(1, 1, 1, 0.75)
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                }
            }

            Column {
                x: 20
                width: parent.width - 40
                spacing: 12
                Repeater {
                    model: welcome.presenter.welcomePillars
                    Item {
                        id: pillar
                        required property int index
                        required property var modelData
                        objectName: "welcomePillar" + index
                        width: parent.width
                        height: pillarRow.implicitHeight + 20
                        Rectangle {
                            anchors.fill: parent
                            radius: 12
                            color: Qt.rgba(0.08, 0.11, 0.18, 0.7)
                        }
                        Row {
                            id: pillarRow
                            x: 10
                            y: 10
                            width: parent.width - 20
                            spacing: 12
                            Rectangle {
                                anchors.verticalCenter: parent.verticalCenter
                                width: 38
                                height: 38
                                radius: 10
                                color: TessavoPalette.withOpacity(pillar.modelData.color, 0.18)
                                Icon {
                                    anchors.centerIn: parent
                                    symbol: pillar.modelData.icon
                                    size: 15
                                    color: pillar.modelData.color
                                }
                            }
                            Column {
                                anchors.verticalCenter: parent.verticalCenter
                                width: parent.width - 50
                                spacing: 2
                                Text {
                                    objectName: "welcomePillarTitle" + pillar.index
                                    width: parent.width
                                    text: pillar.modelData.title
                                    font.pixelSize: 12
                                    font.bold: true
                                    color: "white"
                                    wrapMode: Text.WordWrap
                                }
                                Text {
                                    objectName: "welcomePillarSubtitle" + pillar.index
                                    width: parent.width
                                    text: pillar.modelData.subtitle
                                    font.pixelSize: 11
                                    color: Qt.rgba(1, 1, 1, 0.7)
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
