import QtQuick
import Tessavo

// The top band of the main screen: the version watermark, the command bar, the Stride button, the camera
// stack and the banner lane. From a usable width of 680 the Stride button and the camera stack sit beside the
// centre column; below it they sit under the command bar and the banners move down, clear of the camera stack.
Item {
    id: topLayer

    required property GameViewModel viewModel
    property real usableWidth: width

    readonly property bool inline: topHud.isInlineArrangement(usableWidth)

    objectName: "topHUDLayer"

    TopHUDPresenter {
        id: topHud
        objectName: "topHUDPresenter"
        source: topLayer.viewModel ? topLayer.viewModel.presenterSources : null
        walking: topLayer.viewModel ? topLayer.viewModel.walking : null
        camera: topLayer.viewModel ? topLayer.viewModel.camera : null
        syncStatusPart: topLayer.viewModel ? topLayer.viewModel.syncStatus : null
        inbox: topLayer.viewModel ? topLayer.viewModel.inbox : null
    }
    TurnReservePresenter {
        id: turnReserve
        objectName: "turnReservePresenter"
        source: topLayer.viewModel ? topLayer.viewModel.presenterSources : null
    }
    property alias presenter: topHud
    property alias reservePresenter: turnReserve

    // The version watermark; it takes no pointer input.
    Component {
        id: watermarkComponent
        Rectangle {
            objectName: "versionWatermark"
            enabled: false
            implicitWidth: watermarkText.implicitWidth + 18
            implicitHeight: watermarkText.implicitHeight + 6
            radius: height / 2
            color: Qt.rgba(0.05, 0.08, 0.14, 0.85)
            border.color: Qt.rgba(1, 1, 1, 0.2)
            border.width: 0.75
            Text {
                id: watermarkText
                anchors.centerIn: parent
                text: topHud.watermarkText
                font.family: "monospace"
                font.pixelSize: 11
                font.weight: Font.DemiBold
                color: Qt.rgba(1, 1, 1, 0.92)
            }
        }
    }

    // The command bar: the full row at its own width when it fits, else the compact row.
    Component {
        id: commandBarComponent
        Item {
            id: bar
            objectName: "commandBar"
            readonly property real available: topLayer.usableWidth
            readonly property bool compact: fullMeasure.implicitWidth + 16 > available
            implicitWidth: Math.min(available, shownRow.implicitWidth + 16)
            implicitHeight: shownRow.implicitHeight + 8

            // Measures the full row; never shown.
            CommandBarRow { id: fullMeasure; visible: false; hud: topHud; reserve: turnReserve; compact: false }

            HUDSurface { anchors.fill: parent }
            CommandBarRow {
                id: shownRow
                objectName: bar.compact ? "commandBarRowCompact" : "commandBarRowFull"
                anchors.centerIn: parent
                hud: topHud
                reserve: turnReserve
                compact: bar.compact
            }
        }
    }

    // ---- Inline arrangement ----
    Item {
        objectName: "inlineArrangement"
        visible: topLayer.inline
        anchors.fill: parent

        Column {
            anchors.horizontalCenter: parent.horizontalCenter
            width: parent.width
            spacing: 4
            Loader {
                anchors.horizontalCenter: parent.horizontalCenter
                sourceComponent: watermarkComponent
            }
            Loader {
                anchors.horizontalCenter: parent.horizontalCenter
                active: topLayer.inline && topHud.showsCommandBar
                visible: active
                sourceComponent: commandBarComponent
            }
            Item {
                width: parent.width
                height: 4
            }
            Loader {
                anchors.horizontalCenter: parent.horizontalCenter
                active: topLayer.inline
                sourceComponent: BannerLane { hud: topHud; reserve: turnReserve; availableWidth: topLayer.width }
            }
        }

        Loader {
            y: 25
            active: topLayer.inline && topHud.showsCommandBar
            sourceComponent: StrideControlButton { hud: topHud }
        }
        Loader {
            y: 25
            anchors.right: parent.right
            active: topLayer.inline
            sourceComponent: CameraControlStack { hud: topHud }
        }
    }

    // ---- Stacked arrangement ----
    Column {
        objectName: "stackedArrangement"
        visible: !topLayer.inline
        width: parent.width
        spacing: 4
        Loader {
            anchors.horizontalCenter: parent.horizontalCenter
            sourceComponent: watermarkComponent
        }
        Loader {
            anchors.horizontalCenter: parent.horizontalCenter
            active: !topLayer.inline && topHud.showsCommandBar
            visible: active
            sourceComponent: commandBarComponent
        }
        Item {
            id: block
            width: parent.width
            height: Math.max(strideLoader.height, cameraLoader.height, laneBox.y + laneBox.height) + 2

            Loader {
                id: strideLoader
                y: 2
                active: !topLayer.inline && topHud.showsCommandBar
                sourceComponent: StrideControlButton { hud: topHud }
            }
            Loader {
                id: cameraLoader
                y: 2
                anchors.right: parent.right
                active: !topLayer.inline
                sourceComponent: CameraControlStack { hud: topHud }
            }
            Item {
                id: laneBox
                y: 2 + (topHud.showsCommandBar ? 52 : 4)
                width: parent.width - 54
                height: laneLoader.height
                Loader {
                    id: laneLoader
                    anchors.horizontalCenter: parent.horizontalCenter
                    active: !topLayer.inline
                    sourceComponent: BannerLane { hud: topHud; reserve: turnReserve; availableWidth: laneBox.width }
                }
            }
        }
    }
}
