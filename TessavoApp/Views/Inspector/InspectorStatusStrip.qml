import QtQuick
import Tessavo

// One line under the header: the aim running from this tile, a hint on a wild tile, the owner's standing or
// the odds of attacking from the adjacent source; or nothing.
Item {
    id: strip

    required property TileInspectorPresenter presenter
    readonly property string kind: presenter.statusKind
    readonly property bool dark: TessavoPalette.dark

    objectName: "inspectorStatusStrip"
    visible: kind !== ""
    implicitHeight: visible ? Math.max(aim.visible ? aim.implicitHeight : 0, row.implicitHeight) : 0
    implicitWidth: aim.visible ? aim.implicitWidth : row.implicitWidth

    TessavoBadgePill {
        id: aim
        objectName: "inspectorAimPill"
        visible: strip.kind === "aim"
        text: strip.presenter.statusText
        tint: strip.presenter.color(strip.presenter.statusTint, strip.dark)
    }
    Row {
        id: row
        visible: strip.kind === "text" || strip.kind === "odds"
        width: strip.width
        spacing: 6
        TessavoStatChip {
            objectName: "inspectorOddsChip"
            visible: strip.kind === "odds"
            anchors.verticalCenter: parent.verticalCenter
            value: strip.presenter.oddsText
            tint: strip.presenter.color(strip.presenter.oddsTint, strip.dark)
        }
        Text {
            objectName: "inspectorStatusText"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, row.width)
            text: strip.presenter.statusText
            font: TessavoTypography.caption
            color: strip.presenter.color(strip.presenter.statusTint, strip.dark)
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
}
