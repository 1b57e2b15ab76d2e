import QtQuick
import Tessavo

// A structure the player can build on the tile: what it does, the stack it needs and what it costs. It frames
// itself, brighter when the tile holds enough.
Rectangle {
    id: card
    property var drawer
    property var model: ({})

    implicitWidth: 196
    implicitHeight: body.implicitHeight + 20
    radius: 14
    color: TessavoPalette.obsidianElevated
    border.color: drawer.tint(model.cardBorder)
    border.width: 1
    Accessible.role: Accessible.Grouping
    Accessible.name: model.name

    Column {
        id: body
        x: 10
        y: 10
        width: parent.width - 20
        spacing: 7

        Item {
            width: parent.width
            height: Math.max(blueprintName.implicitHeight, categoryBadge.implicitHeight)
            Text {
                id: blueprintName
                objectName: "blueprintName"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - categoryBadge.width - 4
                text: card.model.name
                font: TessavoTypography.bodyBold
                color: TessavoPalette.textPrimary
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            TessavoBadgePill {
                id: categoryBadge
                objectName: "blueprintCategory"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: card.model.category
                tint: card.drawer.tint(card.model.categoryTint)
            }
        }
        Text {
            objectName: "blueprintDescription"
            width: parent.width
            text: card.model.description
            font: TessavoTypography.microBadge
            color: TessavoPalette.textSecondary
            wrapMode: Text.WordWrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        Item {
            width: parent.width
            height: stackRow.implicitHeight
            readonly property color rowColor: card.drawer.tint(card.model.rowColor)
            Row {
                id: stackRow
                spacing: 6
                Icon {
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: "square.stack.3d.up.fill"
                    size: TessavoTypography.microBadge.pixelSize
                    color: parent.parent.rowColor
                }
                Text {
                    objectName: "blueprintStack"
                    anchors.verticalCenter: parent.verticalCenter
                    text: card.model.stackLine
                    font: TessavoTypography.microBadge
                    color: parent.parent.rowColor
                }
            }
            Text {
                objectName: "blueprintCost"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: card.model.costText
                font: TessavoTypography.microBadge
                color: TessavoPalette.textMuted
            }
        }
        TessavoButton {
            objectName: "buildButton:" + card.model.improvementName
            width: parent.width
            text: card.model.buttonTitle
            systemImage: card.model.buttonSymbol
            variant: "primary"
            minHeight: 34
            isFullWidth: true
            enabled: card.model.canBuild
            onClicked: card.drawer.presenter.build(card.model.improvementName)
        }
    }
}
