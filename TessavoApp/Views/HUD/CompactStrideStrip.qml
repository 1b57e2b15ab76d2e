import QtQuick
import Tessavo

// The walk in one line, above the selected hex's pill: its length, its earnings and "End".
Item {
    id: strip

    required property BottomDockPresenter presenter

    objectName: "compactStrideStrip"
    visible: presenter.hasActiveStride
    implicitWidth: 300
    implicitHeight: presenter.hasActiveStride ? Math.max(stripText.implicitHeight + 12, 32) : 0

    HUDSurface {
        anchors.fill: parent
        fill: Qt.rgba(0.06, 0.09, 0.16, 0.92)
        borderColor: TessavoPalette.withOpacity(StandardColors.green, 0.45)
        shadowOpacity: 0
    }

    Icon {
        id: walkIcon
        anchors.left: parent.left
        anchors.leftMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        symbol: "figure.walk.circle.fill"
        size: 14
        color: StandardColors.green
    }
    Text {
        id: stripText
        objectName: "compactStrideText"
        anchors.left: walkIcon.right
        anchors.leftMargin: 8
        anchors.right: endButton.left
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        text: strip.presenter.compactStrideText
        font: TessavoTypography.microBadge
        color: "white"
        maximumLineCount: 1
        elide: Text.ElideRight
    }
    HUDButton {
        id: endButton
        objectName: "compactStrideEndButton"
        anchors.right: parent.right
        anchors.rightMargin: 12 - (implicitWidth - endLabel.implicitWidth) / 2
        anchors.verticalCenter: parent.verticalCenter
        text: "End"
        onClicked: strip.presenter.endStride()
        contentItem: Text {
            id: endLabel
            text: "End"
            font: TessavoTypography.microBadge
            color: StandardColors.red
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }
}
