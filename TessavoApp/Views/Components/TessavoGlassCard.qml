import QtQuick
import Tessavo

// A glass card around its content, padded on every edge. Size the content by its implicit size (a Column or
// a Row, say); the card takes that size plus the padding.
Item {
    id: card

    property real cornerRadius: 16
    property color borderColor: TessavoPalette.subtleBorder
    property real borderWidth: 1
    property bool isElevated: false
    property real padding: 12
    property real shadowRadius: 10
    default property alias content: contentArea.data

    implicitWidth: contentArea.childrenRect.width + 2 * padding
    implicitHeight: contentArea.childrenRect.height + 2 * padding

    TessavoGlassBackground {
        anchors.fill: parent
        cornerRadius: card.cornerRadius
        borderColor: card.borderColor
        borderWidth: card.borderWidth
        isElevated: card.isElevated
        shadowRadius: card.shadowRadius
    }
    Item {
        id: contentArea
        anchors.fill: parent
        anchors.margins: card.padding
    }
}
