import QtQuick
import QtQuick.Layouts
import Tessavo

// My Region: one read-only row per structure, with what the next one needs and costs.
HubCard {
    id: card
    required property RegionDashboardPresenter hub

    objectName: "blueprintsCard"
    spacing: 10

    Row {
        spacing: 6
        Icon { symbol: "hammer.fill"; size: TessavoTypography.title.pixelSize; color: TessavoPalette.textPrimary }
        Text { text: "Structure Blueprints"; font: TessavoTypography.title; color: TessavoPalette.textPrimary }
    }
    Repeater {
        model: card.hub.blueprints
        delegate: Rectangle {
            id: blueprint
            objectName: "blueprint" + modelData.id
            property alias requirementText: wideChip.value
            width: card.width - 28
            implicitHeight: body.implicitHeight + 20
            radius: 12
            color: TessavoPalette.obsidianElevated
            border.color: TessavoPalette.subtleBorder
            border.width: 1
            // The wide header when it fits, else name and pill over the chip.
            readonly property bool wide: measure.implicitWidth <= width - 20

            // Measures only: a hidden layout's parts report no size.
            Row {
                id: measure
                opacity: 0
                enabled: false
                Accessible.ignored: true
                spacing: 12
                Text { text: modelData.id; font: TessavoTypography.bodyBold }
                TessavoBadgePill { text: modelData.category }
                TessavoStatChip { value: modelData.requirement }
            }

            Column {
                id: body
                x: 10
                y: 10
                width: parent.width - 20
                spacing: 5
                RowLayout {
                    visible: blueprint.wide
                    width: parent.width
                    spacing: 6
                    Text { id: nameText; text: modelData.id; font: TessavoTypography.bodyBold; color: TessavoPalette.textPrimary }
                    TessavoBadgePill { id: categoryPill; text: modelData.category; tint: TessavoPalette[modelData.categoryTint] }
                    Item { Layout.fillWidth: true }
                    TessavoStatChip { id: wideChip; objectName: "requirementChip"; value: modelData.requirement; tint: TessavoPalette.electricCyanText }
                }
                Column {
                    visible: !blueprint.wide
                    spacing: 4
                    Row {
                        spacing: 6
                        Text { text: modelData.id; font: TessavoTypography.bodyBold; color: TessavoPalette.textPrimary }
                        TessavoBadgePill { text: modelData.category; tint: TessavoPalette[modelData.categoryTint] }
                    }
                    TessavoStatChip { value: modelData.requirement; tint: TessavoPalette.electricCyanText }
                }
                Text {
                    width: parent.width
                    text: modelData.description
                    font: TessavoTypography.caption
                    color: TessavoPalette.textSecondary
                    wrapMode: Text.Wrap
                }
            }
        }
    }
}
