import QtQuick
import QtQuick.Layouts
import Tessavo

// World Feed: the 25 newest events of the player's shards, a refresh, and a jump to an event's hex.
HubCard {
    id: card
    required property RegionDashboardPresenter hub

    objectName: "worldFeedCard"
    spacing: 10

    RowLayout {
        width: parent.width
        Icon { symbol: "dot.radiowaves.left.and.right"; size: TessavoTypography.title.pixelSize; color: TessavoPalette.textPrimary }
        Text { Layout.fillWidth: true; text: "World Activity Feed"; font: TessavoTypography.title; color: TessavoPalette.textPrimary }
        Item {
            objectName: "feedRefreshButton"
            implicitWidth: 24
            implicitHeight: 24
            Accessible.role: Accessible.Button
            Accessible.name: "Refresh"
            Icon { anchors.centerIn: parent; symbol: "arrow.clockwise"; size: TessavoTypography.captionBold.pixelSize; color: TessavoPalette.electricCyanText }
            MouseArea { anchors.fill: parent; onClicked: card.hub.refreshFeed() }
        }
    }
    Text {
        objectName: "feedEmptyText"
        visible: card.hub.feedModel.count === 0
        topPadding: 12
        bottomPadding: 12
        text: "No recent world activity recorded nearby yet."
        font: TessavoTypography.caption
        color: TessavoPalette.textMuted
    }
    Rectangle { objectName: "feedDivider"; visible: card.hub.feedModel.count > 0; width: parent.width; height: 1; color: TessavoPalette.subtleBorder }
    Column {
        visible: card.hub.feedModel.count > 0
        width: parent.width
        spacing: 8
        Repeater {
            objectName: "feedRows"
            model: card.hub.feedModel
            delegate: Rectangle {
                objectName: "feedRow" + index
                width: parent.width
                implicitHeight: row.implicitHeight + 16
                radius: 10
                color: TessavoPalette.obsidianElevated
                RowLayout {
                    id: row
                    x: 8
                    y: 8
                    width: parent.width - 16
                    spacing: 8
                    Column {
                        Layout.fillWidth: true
                        spacing: 2
                        Text { objectName: "feedMessage"; width: parent.width; text: model.message; font: TessavoTypography.caption; color: TessavoPalette.textPrimary; wrapMode: Text.Wrap }
                        Text { objectName: "feedMeta"; width: parent.width; text: model.meta; font: TessavoTypography.microBadge; color: TessavoPalette.textMuted }
                    }
                    Item {
                        objectName: "feedFlyButton"
                        visible: model.hasCoordinate
                        implicitWidth: 24
                        implicitHeight: 24
                        Accessible.role: Accessible.Button
                        Accessible.name: "Fly to Event"
                        Icon { anchors.centerIn: parent; symbol: "scope"; size: TessavoTypography.captionBold.pixelSize; color: TessavoPalette.electricCyanText }
                        MouseArea { anchors.fill: parent; onClicked: card.hub.flyToEvent(model.id) }
                    }
                }
            }
        }
    }
    Text {
        width: parent.width
        text: "Your client node only subscribes to nearby HexShardIDs (~6km clusters) so distant updates never flood your device."
        font: TessavoTypography.caption
        color: TessavoPalette.textMuted
        wrapMode: Text.Wrap
    }
}
