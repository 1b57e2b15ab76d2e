import QtQuick
import QtQuick.Layouts
import Tessavo

// My Region: the region colour and the explorer avatar's colourway, each from its presets.
HubCard {
    id: card
    required property RegionDashboardPresenter hub

    objectName: "colorsCard"
    spacing: 12

    component Swatch: Rectangle {
        id: swatch
        property var preset: ({})
        property real diameter: 30
        property real selectedBorder: 2.5
        property string selectedSymbol: "checkmark"
        signal chosen()
        readonly property bool selected: preset.selected === true
        width: diameter
        height: diameter
        radius: diameter / 2
        color: TessavoPalette.color(preset.hex || "")
        border.color: selected ? "white" : TessavoPalette.subtleBorder
        border.width: selected ? selectedBorder : 1
        Accessible.role: Accessible.Button
        Accessible.name: preset.name || ""
        Icon {
            anchors.centerIn: parent
            visible: swatch.selected
            symbol: swatch.selectedSymbol
            size: TessavoTypography.microBadge.pixelSize
            color: "white"
        }
        MouseArea { anchors.fill: parent; onClicked: swatch.chosen() }
    }

    RowLayout {
        width: parent.width
        Icon { symbol: "paintpalette.fill"; size: TessavoTypography.title.pixelSize; color: TessavoPalette.textPrimary }
        Text { Layout.fillWidth: true; text: "Region & Explorer Colors"; font: TessavoTypography.title; color: TessavoPalette.textPrimary }
        TessavoBadgePill { text: "Hostile stays Crimson"; tint: TessavoPalette.hostileCrimson }
    }
    Column {
        width: parent.width
        spacing: 6
        Text { text: "Territory Border & Prism Accent"; font: TessavoTypography.captionBold; color: TessavoPalette.textSecondary }
        // Columns of at least 38, as many as fit, centred.
        Grid {
            id: regionGrid
            anchors.horizontalCenter: parent.horizontalCenter
            columns: Math.max(1, Math.floor((parent.width + 8) / 46))
            columnSpacing: 8
            rowSpacing: 8
            Repeater {
                model: card.hub.regionSwatches
                delegate: Item {
                    width: 38
                    height: 30
                    Swatch {
                        objectName: "regionSwatch" + modelData.id
                        anchors.centerIn: parent
                        preset: modelData
                        onChosen: card.hub.chooseRegionColor(modelData.hex)
                    }
                }
            }
        }
    }
    Rectangle { width: parent.width; height: 1; color: TessavoPalette.subtleBorder }
    Column {
        width: parent.width
        spacing: 6
        RowLayout {
            width: parent.width
            Text { Layout.fillWidth: true; text: "3D Explorer Avatar Colorway"; font: TessavoTypography.captionBold; color: TessavoPalette.textSecondary }
            Text {
                objectName: "matchRegionButton"
                readonly property bool isEnabled: card.hub.matchRegionEnabled
                text: "Match Region"
                font: TessavoTypography.microBadge
                color: isEnabled ? TessavoPalette.electricCyanText : TessavoPalette.textMuted
                Accessible.role: Accessible.Button
                Accessible.name: text
                MouseArea { anchors.fill: parent; enabled: parent.isEnabled; onClicked: card.hub.matchRegion() }
            }
        }
        Row {
            spacing: 10
            Repeater {
                model: card.hub.avatarSwatches
                delegate: Swatch {
                    objectName: "avatarSwatch" + modelData.id
                    preset: modelData
                    diameter: 28
                    selectedBorder: 2.2
                    selectedSymbol: "figure.walk"
                    onChosen: card.hub.chooseAvatarColor(modelData.hex)
                }
            }
        }
    }
}
