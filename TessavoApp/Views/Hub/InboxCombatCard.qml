import QtQuick
import QtQuick.Layouts
import Tessavo

// A combat result: both scores, the outcome and the captured resources.
Rectangle {
    id: combat
    required property var card
    implicitHeight: body.implicitHeight + 20
    radius: 10
    color: TessavoPalette.subtleFill

    ColumnLayout {
        id: body
        x: 10
        y: 10
        width: parent.width - 20
        spacing: 8
        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            Column {
                spacing: 2
                Text { text: "ATTACK SCORE"; font: TessavoTypography.microBadge; color: TessavoPalette.hostileCrimson }
                Text { objectName: "attackScoreText"; text: combat.card.attackText; font: TessavoTypography.bodyBold; color: TessavoPalette.textPrimary }
            }
            Column {
                spacing: 2
                Text { text: "DEFENSE SCORE"; font: TessavoTypography.microBadge; color: TessavoPalette.electricCyanText }
                Text { objectName: "defenseScoreText"; text: combat.card.defenseText; font: TessavoTypography.bodyBold; color: TessavoPalette.textPrimary }
            }
            Item { Layout.fillWidth: true }
            TessavoBadgePill { objectName: "outcomePill"; text: combat.card.outcomeText; tint: TessavoPalette[combat.card.outcomeTint] }
        }
        Row {
            objectName: "lootRow"
            visible: combat.card.showsLoot
            spacing: 6
            Text { text: "Loot Captured:"; font: TessavoTypography.captionBold; color: TessavoPalette.textSecondary }
            ResourceBundleRow { entries: combat.card.loot }
        }
    }
}
