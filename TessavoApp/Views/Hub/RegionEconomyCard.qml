import QtQuick
import QtQuick.Layouts
import Tessavo

// My Region: heading with the turn, the player's name with "Rename", three metric boxes, the privacy switch.
HubCard {
    id: card
    required property RegionDashboardPresenter hub
    readonly property var economy: hub.economy

    objectName: "economyCard"
    spacing: 12

    RowLayout {
        width: parent.width
        Icon { symbol: "hexagon.fill"; size: TessavoTypography.title.pixelSize; color: TessavoPalette.textPrimary }
        Text {
            Layout.fillWidth: true
            text: "Your Tessavo Region & Economy"
            font: TessavoTypography.title
            color: TessavoPalette.textPrimary
            maximumLineCount: 1
            elide: Text.ElideRight
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: Math.round(TessavoTypography.title.pixelSize * 0.8)
        }
        TessavoBadgePill {
            objectName: "economyTurnPill"
            text: card.economy.turnText || ""
            tint: TessavoPalette.electricCyanText
        }
    }
    RowLayout {
        width: parent.width
        spacing: 8
        Icon { symbol: "person.crop.circle.fill"; size: 16; color: TessavoPalette.electricCyanText }
        Text {
            objectName: "economyPlayerName"
            Layout.fillWidth: true
            text: card.economy.playerName || ""
            font: TessavoTypography.bodyBold
            color: TessavoPalette.textPrimary
            maximumLineCount: 1
            elide: Text.ElideRight
        }
        TessavoButton {
            objectName: "renameButton"
            variant: "secondary"
            systemImage: "pencil"
            text: "Rename"
            font: TessavoTypography.microBadge
            horizontalPadding: 9
            verticalPadding: 5
            minHeight: 26
            onClicked: card.hub.rename()
        }
    }
    RowLayout {
        width: parent.width
        spacing: 10
        Repeater {
            model: [
                { name: "metricOwnedHexes", title: "Owned Hexes", value: card.economy.ownedHexes, tint: "textPrimary" },
                { name: "metricReserve", title: "Reserve HX", value: card.economy.reserveText, tint: "electricCyanText" },
                { name: "metricYield", title: "Turn Yield", value: card.economy.yieldText, tint: "strideEmerald" }
            ]
            delegate: Rectangle {
                objectName: modelData.name
                property alias valueText: valueLabel.text
                Layout.fillWidth: true
                implicitHeight: metric.implicitHeight + 20
                radius: 12
                color: TessavoPalette.obsidianElevated
                border.color: TessavoPalette.subtleBorder
                border.width: 1
                Column {
                    id: metric
                    anchors.centerIn: parent
                    width: parent.width - 8
                    spacing: 3
                    Text {
                        id: valueLabel
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: modelData.value || ""
                        font: TessavoTypography.heroMetric
                        color: TessavoPalette[modelData.tint]
                        maximumLineCount: 1
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: Math.round(TessavoTypography.heroMetric.pixelSize * 0.75)
                    }
                    Text {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: modelData.title
                        font: TessavoTypography.microBadge
                        color: TessavoPalette.textSecondary
                        maximumLineCount: 1
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: Math.round(TessavoTypography.microBadge.pixelSize * 0.8)
                    }
                }
            }
        }
    }
    Rectangle { width: parent.width; height: 1; color: TessavoPalette.subtleBorder }
    // The switch shows the engine's flag; a flip only asks the view model to change it.
    Item {
        objectName: "privacySafeSwitch"
        readonly property bool checked: card.economy.isPrivacySafe === true
        width: parent.width
        height: Math.max(labels.implicitHeight, 28)
        Accessible.role: Accessible.CheckBox
        Accessible.name: "Privacy-Safe Virtual Home Base"
        Accessible.checked: checked
        Column {
            id: labels
            anchors.left: parent.left
            anchors.right: track.left
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            Text {
                width: parent.width
                text: "Privacy-Safe Virtual Home Base"
                font: TessavoTypography.bodyBold
                color: TessavoPalette.textPrimary
                wrapMode: Text.Wrap
            }
            Text {
                width: parent.width
                text: "Offsets residential origin coordinates across the shard"
                font: TessavoTypography.caption
                color: TessavoPalette.textSecondary
                wrapMode: Text.Wrap
            }
        }
        Rectangle {
            id: track
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: 46
            height: 26
            radius: 13
            color: parent.checked ? TessavoPalette.electricCyan : TessavoPalette.subtleFill
            border.color: TessavoPalette.subtleBorder
            Rectangle {
                width: 22
                height: 22
                radius: 11
                y: 2
                x: parent.parent.checked ? parent.width - width - 2 : 2
                color: "white"
            }
        }
        MouseArea { anchors.fill: parent; onClicked: card.hub.togglePrivacySafe() }
    }
}
