import QtQuick
import Tessavo

// What releasing the slingshot drag over the hex under the pointer would do. Read-only: it takes no input.
Item {
    id: pill

    required property DragPreviewPresenter presenter
    readonly property bool isCancel: presenter.isCancel
    readonly property color accentColor: presenter.accent === "orange" ? StandardColors.orange
                                        : presenter.accent.length > 0 ? TessavoPalette[presenter.accent]
                                                                      : "transparent"

    objectName: "dragPreviewPill"
    visible: presenter.hasPill
    enabled: false
    // From the text's natural width: the text itself narrows (and elides) only when the pill is kept narrower.
    implicitWidth: symbolIcon.implicitWidth + row.spacing + pillText.implicitWidth + 24
    implicitHeight: row.implicitHeight + 13

    HUDSurface {
        anchors.fill: parent
        fill: Qt.rgba(0.05, 0.08, 0.14, pill.isCancel ? 0.88 : 0.94)
        borderColor: pill.isCancel ? Qt.rgba(1, 1, 1, 0.24) : TessavoPalette.withOpacity(pill.accentColor, 0.82)
        borderWidth: pill.isCancel ? 1.1 : 1.4
        shadowOpacity: pill.isCancel ? 0.32 : 0.4
        shadowRadius: pill.isCancel ? 8 : 10
        shadowOffsetY: pill.isCancel ? 3 : 4
    }

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 6
        Icon {
            id: symbolIcon
            objectName: "dragPreviewSymbol"
            property string symbolName: pill.presenter.symbol
            anchors.verticalCenter: parent.verticalCenter
            symbol: symbolName
            size: TessavoTypography.microBadge.pixelSize
            color: pill.accentColor
        }
        Text {
            id: pillText
            objectName: "dragPreviewText"
            anchors.verticalCenter: parent.verticalCenter
            text: pill.presenter.text
            font: TessavoTypography.captionBold
            color: pill.isCancel ? Qt.rgba(1, 1, 1, 0.9)
                 : pill.presenter.isTextGold ? TessavoPalette.sovereignGold : "white"
            maximumLineCount: 1
            width: Math.min(implicitWidth, Math.max(0, pill.width - 24 - row.spacing - symbolIcon.width))
            elide: Text.ElideRight
        }
    }
}
