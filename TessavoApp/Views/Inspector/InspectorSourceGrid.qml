import QtQuick
import QtQuick.Layouts
import Tessavo

// The player's tiles beside the selected one, two to a row, the active source highlighted; a tap makes a tile
// the source of the next attack or claim. Shared by the attack-source picker and the March Source selector.
Column {
    id: section
    property var drawer
    property var model: ({})

    spacing: 7
    Accessible.role: Accessible.Grouping
    Accessible.name: model.heading

    Text {
        objectName: "sourceGridHeading"
        width: parent.width
        text: section.model.heading
        font: TessavoTypography.captionBold
        color: TessavoPalette.textPrimary
        elide: Text.ElideRight
        maximumLineCount: 1
    }
    GridLayout {
        objectName: "sourceGrid"
        width: parent.width
        columns: 2
        columnSpacing: 5
        rowSpacing: 5
        Repeater {
            model: section.model.cells
            Rectangle {
                id: cell
                required property var modelData
                objectName: "sourceCell:" + modelData.id
                Layout.fillWidth: true
                Layout.minimumWidth: 10
                Layout.preferredWidth: 10
                implicitHeight: cellRow.implicitHeight + 10
                radius: height / 2
                color: modelData.isSelected ? TessavoPalette.withOpacity(TessavoPalette.electricCyan, 0.22)
                                            : TessavoPalette.subtleFill
                border.color: modelData.isSelected ? TessavoPalette.electricCyanText : TessavoPalette.subtleBorder
                border.width: modelData.isSelected ? 1.3 : 1
                readonly property color foreground: modelData.isSelected ? TessavoPalette.electricCyanText
                                                                         : TessavoPalette.textSecondary
                Accessible.role: Accessible.Button
                Accessible.name: modelData.label + " " + modelData.hxText
                Accessible.checked: modelData.isSelected

                Row {
                    id: cellRow
                    anchors.centerIn: parent
                    spacing: 3
                    Text {
                        width: Math.max(0, Math.min(implicitWidth, cell.width - 12 - hxLabel.implicitWidth - 3))
                        text: cell.modelData.label
                        textFormat: Text.PlainText
                        font: TessavoTypography.microBadge
                        color: cell.foreground
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    Text {
                        id: hxLabel
                        text: cell.modelData.hxText
                        font: TessavoTypography.microBadge
                        color: cell.foreground
                        maximumLineCount: 1
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: section.drawer.presenter.chooseSource(cell.modelData.q, cell.modelData.r)
                }
            }
        }
    }
}
