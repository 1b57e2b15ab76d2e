import QtQuick
import Tessavo

// One card of the privacy sheet: a header (symbol and title) over its content, on the sheet's fixed card look.
Rectangle {
    id: card

    property string title
    property string systemImage
    property color accent
    default property alias content: body.data

    implicitHeight: column.implicitHeight + 28
    radius: 12
    color: Qt.rgba(1, 1, 1, 0.06)
    border.color: Qt.rgba(1, 1, 1, 0.12)
    border.width: 1
    clip: true
    Accessible.role: Accessible.Grouping
    Accessible.name: title

    Column {
        id: column
        x: 14
        y: 14
        width: card.width - 28
        spacing: 12
        Row {
            spacing: 8
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                symbol: card.systemImage
                size: 15
                color: card.accent
            }
            Text {
                objectName: card.objectName + "Title"
                anchors.verticalCenter: parent.verticalCenter
                text: card.title
                font.pixelSize: 15
                font.bold: true
                color: "white"
            }
        }
        Column {
            id: body
            width: parent.width
            spacing: 12
        }
    }
}
