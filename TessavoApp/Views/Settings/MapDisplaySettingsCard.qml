import QtQuick
import QtQuick.Layouts
import Tessavo

// "Map & Display": the theme, the resource badges on the map and the camera pitch.
SettingsCard {
    id: card
    required property SettingsPresenter presenter

    objectName: "mapAndDisplayCard"
    title: "Map & Display"
    symbol: "map.fill"
    contentSpacing: 14

    Column {
        width: parent.width
        spacing: 8
        RowLayout {
            width: parent.width
            Item {
                Layout.preferredWidth: 20
                Layout.preferredHeight: 20
                Icon {
                    objectName: "themeIcon"
                    anchors.centerIn: parent
                    symbol: card.presenter.themeIcon
                    size: TessavoTypography.bodyBold.pixelSize
                    color: TessavoPalette.electricCyanText
                }
            }
            Text {
                Layout.fillWidth: true
                text: "Appearance & Theme"
                font: TessavoTypography.bodyBold
                color: TessavoPalette.textPrimary
            }
            TessavoBadgePill {
                objectName: "themeBadge"
                text: card.presenter.themeBadge
                tint: TessavoPalette.electricCyanText
            }
        }
        // The segmented picker "Appearance".
        Rectangle {
            objectName: "themePicker"
            width: parent.width
            height: 32
            radius: 9
            color: TessavoPalette.subtleFill
            border.color: TessavoPalette.subtleBorder
            Accessible.role: Accessible.PageTabList
            Accessible.name: "Appearance"
            Row {
                anchors.fill: parent
                anchors.margins: 2
                Repeater {
                    model: card.presenter.themeModes
                    delegate: Rectangle {
                        objectName: "themeSegment" + modelData.id
                        readonly property bool selected: modelData.selected === true
                        width: parent.width / 3
                        height: parent.height
                        radius: 7
                        color: selected ? TessavoPalette.obsidianElevated : "transparent"
                        border.color: selected ? TessavoPalette.subtleBorder : "transparent"
                        Accessible.role: Accessible.PageTab
                        Accessible.name: modelData.title
                        Accessible.selected: selected
                        Text {
                            anchors.centerIn: parent
                            text: modelData.title
                            font: parent.selected ? TessavoTypography.captionBold : TessavoTypography.caption
                            color: TessavoPalette.textPrimary
                        }
                        MouseArea { anchors.fill: parent; onClicked: card.presenter.chooseTheme(modelData.id) }
                    }
                }
            }
        }
        Text {
            objectName: "themeDescription"
            width: parent.width
            text: card.presenter.themeDescription
            font: TessavoTypography.caption
            color: TessavoPalette.textSecondary
            wrapMode: Text.Wrap
        }
    }
    Rectangle { width: parent.width; height: 1; color: TessavoPalette.subtleBorder }
    SettingsSwitchRow {
        objectName: "resourceIconsSwitch"
        width: parent.width
        checked: card.presenter.showsResourceIcons
        symbol: "leaf.fill"
        symbolColor: TessavoPalette.strideEmerald
        title: "Resource Yield Icons"
        subtitle: "Show natural resource badges (🪵 Wood, 🪨 Stone, 💧 Water) on tiles"
        onFlipped: (proposed) => card.presenter.setShowsResourceIcons(proposed)
    }
    Rectangle { width: parent.width; height: 1; color: TessavoPalette.subtleBorder }
    Column {
        width: parent.width
        spacing: 8
        RowLayout {
            width: parent.width
            Item {
                Layout.preferredWidth: 20
                Layout.preferredHeight: 20
                Icon {
                    anchors.centerIn: parent
                    symbol: "view.3d"
                    size: TessavoTypography.bodyBold.pixelSize
                    color: TessavoPalette.electricCyanText
                }
            }
            Text {
                Layout.fillWidth: true
                text: "3D Camera Pitch"
                font: TessavoTypography.bodyBold
                color: TessavoPalette.textPrimary
            }
            TessavoStatChip {
                objectName: "pitchReadout"
                value: card.presenter.pitchReadout
                tint: TessavoPalette.electricCyanText
            }
        }
        // Writes through the view model's pitch command only.
        SettingsSlider {
            objectName: "pitchSlider"
            width: parent.width
            from: 0
            to: 70
            value: card.presenter.cameraPitch
            Accessible.name: "3D Camera Pitch"
            onMoved: card.presenter.setCameraPitch(value)
        }
        RowLayout {
            width: parent.width
            spacing: 10
            TessavoButton {
                objectName: "flatPresetButton"
                isFullWidth: true
                Layout.preferredWidth: 1
                variant: card.presenter.flatPresetSelected ? "secondary" : "ghost"
                tint: card.presenter.flatPresetSelected ? TessavoPalette.electricCyanText : undefined
                cornerRadius: 10
                horizontalPadding: 14
                verticalPadding: 8
                minHeight: 34
                text: "2D Top-Down (0°)"
                onClicked: card.presenter.chooseFlatPreset()
            }
            TessavoButton {
                objectName: "tiltedPresetButton"
                isFullWidth: true
                Layout.preferredWidth: 1
                variant: card.presenter.tiltedPresetSelected ? "secondary" : "ghost"
                tint: card.presenter.tiltedPresetSelected ? TessavoPalette.electricCyanText : undefined
                cornerRadius: 10
                horizontalPadding: 14
                verticalPadding: 8
                minHeight: 34
                text: "Tactile 3D (32°)"
                onClicked: card.presenter.chooseTiltedPreset()
            }
        }
    }
}
