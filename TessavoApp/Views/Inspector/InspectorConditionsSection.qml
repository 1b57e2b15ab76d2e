import QtQuick
import Tessavo

// The tile's conditions: siege, neglect and the starter shield, each as a badge when it holds.
Column {
    id: section
    property var drawer
    property var model: ({})

    spacing: 6
    Accessible.role: Accessible.Grouping
    Accessible.name: model.title

    Row {
        spacing: 4
        Icon {
            anchors.verticalCenter: parent.verticalCenter
            symbol: "exclamationmark.shield.fill"
            size: TessavoTypography.captionBold.pixelSize
            color: TessavoPalette.textPrimary
        }
        Text {
            objectName: "conditionsTitle"
            anchors.verticalCenter: parent.verticalCenter
            text: section.model.title
            font: TessavoTypography.captionBold
            color: TessavoPalette.textPrimary
            maximumLineCount: 1
        }
    }
    Repeater {
        model: section.model.badges
        TessavoBadgePill {
            required property var modelData
            required property int index
            objectName: "conditionBadge" + index
            // A long condition keeps to the card's width.
            width: Math.min(implicitWidth, section.width)
            clip: true
            text: modelData.text
            systemImage: modelData.symbol
            tint: section.drawer.tint(modelData.tint)
        }
    }
}
