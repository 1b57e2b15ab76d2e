import QtQuick
import Tessavo

// The card of every World section card: glass, radius 16, padding 14, a leading-aligned column inside.
Item {
    id: hubCard

    property real spacing: 12
    default property alias items: column.data

    implicitHeight: column.implicitHeight + 28

    TessavoGlassCard {
        anchors.fill: parent
        cornerRadius: 16
        borderColor: TessavoPalette.subtleBorder
        borderWidth: 1
        isElevated: false
        padding: 14
        shadowRadius: 12
    }
    Column {
        id: column
        x: 14
        y: 14
        width: hubCard.width - 28
        spacing: hubCard.spacing
    }
}
