import QtQuick
import Tessavo

// The tile's structure: its tier on a three-step track with each tier's capacity, the next upgrade (or the
// top tier's badge) and the demolition.
Column {
    id: section
    property var drawer
    property var model: ({})

    spacing: 7
    Accessible.role: Accessible.Grouping
    Accessible.name: model.header

    Item {
        width: parent.width
        height: Math.max(headerRow.implicitHeight, capBadge.implicitHeight)
        Row {
            id: headerRow
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                symbol: "building.2.fill"
                size: TessavoTypography.captionBold.pixelSize
                color: TessavoPalette.textPrimary
            }
            Text {
                objectName: "upgradeHeader"
                anchors.verticalCenter: parent.verticalCenter
                text: section.model.header
                font: TessavoTypography.captionBold
                color: TessavoPalette.textPrimary
                maximumLineCount: 1
            }
        }
        TessavoBadgePill {
            id: capBadge
            objectName: "capBadge"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: section.model.capBadge
            tint: TessavoPalette.electricCyanText
        }
    }
    Row {
        id: track
        width: parent.width
        spacing: 4
        Repeater {
            model: section.model.pips
            Rectangle {
                id: pip
                required property var modelData
                required property int index
                objectName: "tierPip" + (index + 1)
                property bool isReached: modelData.isReached
                width: (track.width - 2 * track.spacing) / 3
                height: pipColumn.implicitHeight + 8
                radius: 8
                color: isReached ? TessavoPalette.withOpacity(TessavoPalette.electricCyan, 0.14) : TessavoPalette.subtleFill
                border.color: isReached ? TessavoPalette.withOpacity(TessavoPalette.electricCyanText, 0.45)
                                        : TessavoPalette.subtleBorder
                border.width: 1
                Column {
                    id: pipColumn
                    anchors.centerIn: parent
                    spacing: 2
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: pip.modelData.title
                        font: TessavoTypography.microBadge
                        color: pip.isReached ? TessavoPalette.electricCyanText : TessavoPalette.textMuted
                    }
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: pip.modelData.capacity
                        font: TessavoTypography.microBadge
                        color: pip.isReached ? TessavoPalette.textSecondary : TessavoPalette.textMuted
                    }
                }
            }
        }
    }
    Text {
        objectName: "upgradeStackLine"
        visible: section.model.hasRecipe
        width: parent.width
        text: section.model.stackLine
        font: TessavoTypography.microBadge
        color: section.model.canUpgrade ? TessavoPalette.electricCyanText : TessavoPalette.textMuted
        elide: Text.ElideRight
        maximumLineCount: 1
    }
    TessavoButton {
        objectName: "upgradeButton"
        visible: section.model.hasRecipe
        width: parent.width
        text: section.model.upgradeTitle
        systemImage: "arrow.up.circle.fill"
        variant: "primary"
        minHeight: 34
        isFullWidth: true
        enabled: section.model.canUpgrade
        onClicked: section.drawer.presenter.upgrade()
    }
    TessavoBadgePill {
        objectName: "maxTierBadge"
        visible: !section.model.hasRecipe
        text: section.model.maxBadge
        systemImage: "crown.fill"
        tint: TessavoPalette.sovereignGold
    }
    TessavoButton {
        objectName: "demolishButton"
        width: parent.width
        text: "Demolish"
        systemImage: "trash"
        font: TessavoTypography.microBadge
        variant: "secondary"
        tint: TessavoPalette.hostileCrimson
        minHeight: 34
        isFullWidth: true
        onClicked: section.drawer.presenter.demolish()
    }
}
