import QtQuick
import QtQuick.Shapes
import Tessavo

// Before the first base exists: the proposed hex's biome and the button that builds the base there.
Item {
    id: card

    required property BottomDockPresenter presenter

    objectName: "homeBasePlacementCard"
    implicitWidth: 300
    implicitHeight: column.implicitHeight + 28

    HUDSurface {
        anchors.fill: parent
        cornerRadius: 20
        fill: Qt.rgba(0.06, 0.09, 0.16, 0.93)
        borderColor: TessavoPalette.withOpacity(StandardColors.cyan, 0.35)
        borderWidth: 1.2
        shadowOpacity: 0.38
        shadowRadius: 16
        shadowOffsetY: 6
    }

    Column {
        id: column
        x: 14
        y: 14
        width: parent.width - 28
        spacing: 12

        Row {
            width: parent.width
            spacing: 12

            // The badge: a gold tile with the house.
            Item {
                width: 42
                height: 42
                anchors.verticalCenter: parent.verticalCenter
                Shape {
                    anchors.fill: parent
                    ShapePath {
                        strokeWidth: -1
                        fillGradient: LinearGradient {
                            x1: 0; y1: 0; x2: 42; y2: 42
                            GradientStop { position: 0; color: Qt.rgba(0.98, 0.80, 0.18, 1) }
                            GradientStop { position: 1; color: Qt.rgba(0.88, 0.56, 0.08, 1) }
                        }
                        PathSvg { path: "M12,0 H30 A12,12 0 0 1 42,12 V30 A12,12 0 0 1 30,42 H12 A12,12 0 0 1 0,30 V12 A12,12 0 0 1 12,0 Z" }
                    }
                }
                Icon { anchors.centerIn: parent; symbol: "house.fill"; size: 18; color: "white" }
            }

            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 54
                spacing: 3
                Row {
                    spacing: 6
                    Text {
                        objectName: "placementTitle"
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Home Base"
                        font.pixelSize: 13
                        font.bold: true
                        color: "white"
                        maximumLineCount: 1
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: 10
                    }
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: previewTag.implicitWidth + 12
                        height: previewTag.implicitHeight + 4
                        radius: height / 2
                        color: TessavoPalette.withOpacity(StandardColors.yellow, 0.22)
                        Text {
                            id: previewTag
                            objectName: "placementPreviewTag"
                            anchors.centerIn: parent
                            text: "PREVIEW"
                            font.pixelSize: 11
                            font.weight: Font.ExtraBold
                            color: StandardColors.yellow
                        }
                    }
                }
                Text {
                    objectName: "placementBiomeLabel"
                    text: card.presenter.placementBiomeLabel
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                    color: StandardColors.cyan
                    maximumLineCount: 1
                }
            }
        }

        HUDButton {
            id: confirm
            objectName: "buildBaseButton"
            width: parent.width
            text: "Build Base Here"
            topPadding: 10
            bottomPadding: 10
            onClicked: card.presenter.confirmHomeBasePlacement()
            background: Rectangle {
                radius: 12
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: Qt.rgba(0.18, 0.92, 1.0, 1) }
                    GradientStop { position: 1; color: Qt.rgba(0.06, 0.76, 0.96, 1) }
                }
            }
            contentItem: Text {
                text: confirm.text
                font.pixelSize: 13
                font.bold: true
                color: "black"
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
        }
    }
}
