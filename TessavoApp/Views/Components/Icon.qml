import QtQuick
import Tessavo

// A symbol by its platform name ("tree.fill"), drawn from the icon font through the one symbol table.
// Decorative: the control that holds it carries the accessible name.
Item {
    id: icon

    property string symbol
    property real size: 14
    property alias color: glyph.color

    implicitWidth: size
    implicitHeight: size
    Accessible.ignored: true

    Text {
        id: glyph
        objectName: "glyph"
        anchors.centerIn: parent
        text: TessavoSymbols.glyph(icon.symbol)
        font.family: TessavoSymbols.fontFamily
        font.pixelSize: icon.size
        color: TessavoPalette.textPrimary
    }
}
