import QtQuick
import QtQuick.Layouts
import Tessavo

// Players: every human player with presence, standing, holdings and trust, and a jump to the base where allowed.
HubCard {
    id: card
    required property RegionDashboardPresenter hub

    objectName: "playersCard"
    spacing: 12

    function tint(t) { return t.charAt(0) === "#" ? TessavoPalette.color(t) : TessavoPalette[t] }

    // The four holdings chips; the Base chip's value is shorter when stacked.
    component Chips: Row {
        property var player: ({})
        property bool stacked: false
        spacing: 6
        TessavoStatChip { objectName: "tilesChip"; title: "Tiles"; value: parent.player.tiles || ""; tint: TessavoPalette.textPrimary }
        TessavoStatChip { objectName: "hxChip"; title: "HX"; value: parent.player.hx || ""; tint: TessavoPalette.electricCyanText }
        TessavoStatChip { objectName: "trustChip"; title: "Trust"; value: parent.player.trust || ""; tint: TessavoPalette.color(parent.player.trustColor || "") }
        TessavoStatChip {
            objectName: "baseChip"
            title: parent.player.baseTitle || ""
            value: (parent.stacked ? parent.player.baseStacked : parent.player.baseWide) || ""
            tint: TessavoPalette[parent.player.baseTint || "textMuted"]
        }
    }

    RowLayout {
        width: parent.width
        Icon { symbol: "person.2.fill"; size: TessavoTypography.title.pixelSize; color: TessavoPalette.textPrimary }
        Text { Layout.fillWidth: true; text: "Players"; font: TessavoTypography.title; color: TessavoPalette.textPrimary }
        TessavoBadgePill { objectName: "playersOnlinePill"; text: card.hub.onlineText; tint: TessavoPalette.strideEmerald }
    }
    Repeater {
        // Keyed rows: a change to one player re-reads that row only.
        model: card.hub.playerModel
        delegate: Rectangle {
            id: playerRow
            objectName: "playerRow" + index
            readonly property var player: model.player
            // The wide holdings line when it fits, else the chips over a full-width jump button.
            readonly property bool wide: measureChips.implicitWidth + (player.canJump ? measureJump.implicitWidth + 10 : 0)
                                         <= width - 20
            width: card.width - 28
            implicitHeight: body.implicitHeight + 20
            radius: 12
            color: TessavoPalette.obsidianElevated
            border.color: TessavoPalette.subtleBorder
            border.width: 1

            // Measures only: a hidden layout's parts report no size, so the choice is made on copies that stay
            // visible (transparent, inert, ignored by assistive technology).
            Chips { id: measureChips; player: playerRow.player; opacity: 0; enabled: false; Accessible.ignored: true }
            TessavoButton {
                id: measureJump
                opacity: 0
                enabled: false
                Accessible.ignored: true
                systemImage: "location.viewfinder"
                text: "Jump to Base"
                font: TessavoTypography.microBadge
                horizontalPadding: 8
                verticalPadding: 5
            }
            Column {
                id: body
                x: 10
                y: 10
                width: parent.width - 20
                spacing: 8
                RowLayout {
                    width: parent.width
                    spacing: 8
                    Rectangle {
                        objectName: "factionDot"
                        implicitWidth: 12
                        implicitHeight: 12
                        radius: 6
                        color: TessavoPalette.color(playerRow.player.dotColor)
                        border.color: Qt.rgba(1, 1, 1, 0.5)
                        border.width: 1
                    }
                    Text {
                        objectName: "playerName"
                        text: playerRow.player.name
                        font: TessavoTypography.bodyBold
                        color: TessavoPalette.textPrimary
                        maximumLineCount: 1
                        elide: Text.ElideRight
                        Layout.maximumWidth: body.width * 0.45
                    }
                    TessavoBadgePill { objectName: "relationPill"; text: playerRow.player.badgeText; tint: card.tint(playerRow.player.badgeColor) }
                    Item { Layout.fillWidth: true; Layout.minimumWidth: 4 }
                    Row {
                        objectName: "presenceMark"
                        readonly property string text: presenceText.text
                        spacing: 4
                        readonly property color markColor: playerRow.player.isOnline ? TessavoPalette.strideEmerald : TessavoPalette.textMuted
                        Rectangle { anchors.verticalCenter: parent.verticalCenter; width: 7; height: 7; radius: 3.5; color: parent.markColor }
                        Text { id: presenceText; text: playerRow.player.isOnline ? "Online" : "Offline"; font: TessavoTypography.microBadge; color: parent.markColor }
                    }
                }
                RowLayout {
                    visible: playerRow.wide
                    width: parent.width
                    spacing: 6
                    Chips { id: wideChips; objectName: "wideChips"; player: playerRow.player }
                    Item { Layout.fillWidth: true; Layout.minimumWidth: 4 }
                    TessavoButton {
                        id: compactJump
                        objectName: "jumpButtonCompact"
                        visible: playerRow.player.canJump
                        variant: "secondary"
                        systemImage: "location.viewfinder"
                        text: "Jump to Base"
                        font: TessavoTypography.microBadge
                        horizontalPadding: 8
                        verticalPadding: 5
                        minHeight: 28
                        onClicked: card.hub.flyToPlayer(playerRow.player.id)
                    }
                }
                Column {
                    visible: !playerRow.wide
                    width: parent.width
                    spacing: 6
                    Chips { objectName: "stackedChips"; player: playerRow.player; stacked: true }
                    TessavoButton {
                        objectName: "jumpButtonFull"
                        visible: playerRow.player.canJump
                        width: parent.width
                        variant: "secondary"
                        systemImage: "location.viewfinder"
                        text: "Jump to Base"
                        font: TessavoTypography.microBadge
                        horizontalPadding: 10
                        verticalPadding: 5
                        minHeight: 28
                        onClicked: card.hub.flyToPlayer(playerRow.player.id)
                    }
                }
            }
        }
    }
    Text {
        width: parent.width
        text: "Presence updates every 60s; players active within the last 3 minutes appear Online. Rival bases unlock once scouted or allied."
        font: TessavoTypography.caption
        color: TessavoPalette.textMuted
        wrapMode: Text.Wrap
    }
}
