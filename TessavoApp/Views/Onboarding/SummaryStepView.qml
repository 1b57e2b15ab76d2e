import QtQuick
import Tessavo

// The flow's last page: what the launch will found, from the origin chosen in the flow and the playstyle
// recorded in the world.
Item {
    id: summary

    required property OnboardingFlowPresenter presenter

    objectName: "summaryStepView"

    Flickable {
        anchors.fill: parent
        contentHeight: Math.max(height, column.implicitHeight + 32)
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: column
            width: parent.width
            y: Math.max(16, (parent.height - implicitHeight) / 2)
            spacing: 20

            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 88
                height: 88
                radius: 44
                color: TessavoPalette.withOpacity(StandardColors.green, 0.2)
                Icon {
                    anchors.centerIn: parent
                    symbol: "checkmark.seal.fill"
                    size: 44
                    color: StandardColors.green
                }
            }

            Column {
                width: parent.width
                spacing: 6
                Text {
                    objectName: "summaryTitle"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "Ready to Command"
                    font.pixelSize: 22
                    font.bold: true
                    color: "white"
                }
                Text {
                    x: 24
                    width: parent.width - 48
                    text: "Your faction is primed. The interactive tutorial will guide your first 4 moves on the map."
                    font.pixelSize: 13
                    color: Qt.rgba(1, 1, 1, 0.75)
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                }
            }

            Item {
                x: 20
                width: parent.width - 40
                height: rows.implicitHeight + 32
                Rectangle {
                    anchors.fill: parent
                    radius: 16
                    color: Qt.rgba(0.08, 0.11, 0.18, 0.9)
                    border.color: Qt.rgba(1, 1, 1, 0.12)
                    border.width: 1
                }
                Column {
                    id: rows
                    x: 16
                    y: 16
                    width: parent.width - 32
                    spacing: 10
                    Repeater {
                        model: summary.presenter.summaryRows
                        Item {
                            id: row
                            required property int index
                            required property var modelData
                            objectName: "summaryRow" + index
                            width: rows.width
                            height: Math.max(label.implicitHeight, value.implicitHeight)
                            Icon {
                                objectName: "summaryRowIcon"
                                anchors.verticalCenter: parent.verticalCenter
                                width: 20
                                symbol: row.modelData.systemIcon
                                size: 12
                                color: StandardColors.cyan
                            }
                            Text {
                                id: label
                                objectName: "summaryRowLabel"
                                anchors.verticalCenter: parent.verticalCenter
                                x: 28
                                text: row.modelData.label
                                font.pixelSize: 12
                                color: Qt.rgba(1, 1, 1, 0.65)
                            }
                            Text {
                                id: value
                                objectName: "summaryRowValue"
                                anchors.verticalCenter: parent.verticalCenter
                                anchors.right: parent.right
                                width: Math.min(implicitWidth, parent.width - label.x - label.implicitWidth - 8)
                                horizontalAlignment: Text.AlignRight
                                text: row.modelData.value
                                font.pixelSize: 12
                                font.bold: true
                                color: "white"
                                elide: Text.ElideRight
                            }
                        }
                    }
                }
            }
        }
    }
}
