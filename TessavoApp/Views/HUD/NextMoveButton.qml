import QtQuick
import Tessavo

// Steps the selection and the camera through the moves the engine suggests. It shows itself only while
// there are moves, outside a walk and outside quick pour, sliding in from the trailing edge.
HUDButton {
    id: button

    required property BottomDockPresenter presenter
    readonly property bool shown: presenter.showsNextButton

    objectName: "nextMoveButton"
    text: presenter.nextAccessibilityLabel
    visible: opacity > 0
    enabled: shown
    opacity: shown ? 1 : 0
    leftPadding: 13
    rightPadding: 13
    topPadding: 7
    bottomPadding: 7
    implicitHeight: Math.max(44, implicitContentHeight + topPadding + bottomPadding)
    transform: Translate {
        x: button.shown ? 0 : 24
        Behavior on x { enabled: Motion.enabled; NumberAnimation { duration: Motion.duration(0.3) } }
    }
    Behavior on opacity { enabled: Motion.enabled; NumberAnimation { duration: Motion.duration(0.3) } }
    onClicked: presenter.cycleToNextMove()

    NumberAnimation {
        id: countChange
        target: countText
        property: "opacity"
        from: 0.35
        to: 1
        duration: Motion.duration(0.22)
        easing.type: Easing.BezierSpline
        easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1]
    }

    background: Item {
        HUDSurface {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width
            height: Math.max(38, parent.height - 6)
            fill: StandardColors.cyan
            borderColor: Qt.rgba(1, 1, 1, 0.35)
            shadowRadius: 8
            shadowOffsetY: 3
        }
    }

    contentItem: Row {
        spacing: 5
        Text {
            id: countText
            objectName: "nextMoveText"
            anchors.verticalCenter: parent.verticalCenter
            text: button.presenter.nextButtonText
            font: TessavoTypography.captionBold
            color: TessavoPalette.onCyanFill
            // A new count fades in.
            onTextChanged: if (Motion.enabled) countChange.restart()
        }
        Icon {
            anchors.verticalCenter: parent.verticalCenter
            symbol: "arrow.right"
            size: TessavoTypography.microBadge.pixelSize
            color: TessavoPalette.onCyanFill
        }
    }
}
