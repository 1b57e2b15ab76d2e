import QtQuick
import QtQuick.Layouts
import Tessavo

// My Region: the player's bookmarks, newest first, each with "Jump" and a delete button.
HubCard {
    id: card
    required property RegionDashboardPresenter hub

    objectName: "bookmarksCard"
    spacing: 10

    RowLayout {
        width: parent.width
        Icon { symbol: "bookmark.fill"; size: TessavoTypography.title.pixelSize; color: TessavoPalette.sovereignGold }
        Text { Layout.fillWidth: true; text: "Bookmarked Tiles"; font: TessavoTypography.title; color: TessavoPalette.sovereignGold }
        TessavoBadgePill { objectName: "bookmarkCountPill"; text: String(card.hub.bookmarks.length); tint: TessavoPalette.sovereignGold }
    }
    Repeater {
        model: card.hub.bookmarks
        delegate: Rectangle {
            objectName: "bookmarkRow" + index
            readonly property color tagColor: TessavoPalette.color(modelData.tint)
            width: card.width - 28
            implicitHeight: row.implicitHeight + 16
            radius: 12
            color: TessavoPalette.obsidianElevated
            RowLayout {
                id: row
                x: 8
                y: 8
                width: parent.width - 16
                spacing: 10
                Rectangle {
                    implicitWidth: 28
                    implicitHeight: 28
                    radius: 8
                    color: TessavoPalette.withOpacity(parent.parent.tagColor, 0.16)
                    Text { anchors.centerIn: parent; text: modelData.emoji; font: TessavoTypography.title }
                }
                Column {
                    Layout.fillWidth: true
                    spacing: 2
                    Text {
                        objectName: "bookmarkName"
                        width: parent.width
                        text: modelData.name
                        font: TessavoTypography.bodyBold
                        color: TessavoPalette.textPrimary
                        maximumLineCount: 1
                        elide: Text.ElideRight
                    }
                    Row {
                        width: parent.width
                        spacing: 6
                        Text { id: tagText; text: modelData.tagLabel; font: TessavoTypography.microBadge; color: row.parent.tagColor }
                        Text {
                            objectName: "bookmarkLocation"
                            width: parent.width - tagText.width - 6
                            text: modelData.location
                            font: TessavoTypography.caption
                            color: TessavoPalette.textSecondary
                            maximumLineCount: 1
                            elide: Text.ElideRight
                        }
                    }
                }
                TessavoButton {
                    objectName: "bookmarkJumpButton"
                    variant: "primary"
                    tint: TessavoPalette.sovereignGold
                    systemImage: "location.north.circle.fill"
                    text: "Jump"
                    horizontalPadding: 10
                    verticalPadding: 6
                    minHeight: 30
                    onClicked: card.hub.flyToBookmark(modelData.q, modelData.r)
                }
                Rectangle {
                    objectName: "bookmarkDeleteButton"
                    implicitWidth: 28
                    implicitHeight: 28
                    radius: 14
                    color: TessavoPalette.subtleFill
                    Accessible.role: Accessible.Button
                    Accessible.name: modelData.deleteName
                    Icon { anchors.centerIn: parent; symbol: "trash"; size: TessavoTypography.captionBold.pixelSize; color: TessavoPalette.hostileCrimson }
                    MouseArea { anchors.fill: parent; onClicked: card.hub.deleteBookmark(modelData.q, modelData.r) }
                }
            }
        }
    }
}
