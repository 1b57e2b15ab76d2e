import QtQuick
import QtQuick.Layouts
import Tessavo

// "Player & Faction": who the player is, the region and avatar colours, the privacy-safe home base, a summary
// of the economy and the way to the privacy sheet.
SettingsCard {
    id: card
    required property SettingsPresenter presenter

    objectName: "playerAndFactionCard"
    title: "Player & Faction"
    symbol: "person.crop.circle.badge.checkmark"
    contentSpacing: 12

    // A colour preset's swatch: a filled circle with its ring, named by the preset.
    component Swatch: Rectangle {
        id: swatch
        property var preset: ({})
        property real diameter: 26
        property real selectedRing: 2.2
        signal chosen()
        readonly property bool selected: preset.selected === true
        width: diameter
        height: diameter
        radius: diameter / 2
        color: TessavoPalette.color(preset.hex || "")
        Rectangle {
            objectName: "ring"
            anchors.fill: parent
            radius: width / 2
            color: "transparent"
            border.color: swatch.selected ? "white" : TessavoPalette.subtleBorder
            border.width: swatch.selected ? swatch.selectedRing : 1
        }
        Accessible.role: Accessible.Button
        Accessible.name: preset.name || ""
        Accessible.selected: selected
        MouseArea { anchors.fill: parent; onClicked: swatch.chosen() }
    }
    component Divider: Rectangle { width: parent.width; height: 1; color: TessavoPalette.subtleBorder }

    // Identity.
    RowLayout {
        width: parent.width
        spacing: 12
        Item {
            Layout.preferredWidth: 34
            Layout.preferredHeight: 34
            // A soft glow of the faction colour behind the badge.
            Rectangle {
                anchors.centerIn: parent
                width: 42
                height: 42
                radius: 21
                color: TessavoPalette.withOpacity(badge.color, 0.25)
            }
            Rectangle {
                id: badge
                objectName: "factionBadge"
                anchors.fill: parent
                radius: 17
                color: TessavoPalette.color(card.presenter.factionColorHex)
                Text {
                    anchors.centerIn: parent
                    text: "⭐️"
                    font: TessavoTypography.microBadge
                }
            }
        }
        Column {
            Layout.fillWidth: true
            spacing: 2
            Text {
                objectName: "playerName"
                width: parent.width
                text: card.presenter.playerName
                textFormat: Text.PlainText
                font: TessavoTypography.bodyBold
                color: TessavoPalette.textPrimary
                elide: Text.ElideRight
            }
            Text {
                objectName: "colorLine"
                width: parent.width
                text: card.presenter.colorLine
                textFormat: Text.PlainText
                font: TessavoTypography.caption
                color: TessavoPalette.textSecondary
                elide: Text.ElideRight
            }
        }
        TessavoButton {
            objectName: "renameButton"
            variant: "secondary"
            font: TessavoTypography.microBadge
            horizontalPadding: 10
            verticalPadding: 6
            minHeight: 28
            systemImage: "pencil"
            text: "Rename"
            onClicked: card.presenter.rename()
        }
    }

    // Colours.
    Column {
        width: parent.width
        spacing: 8
        Text {
            text: "Faction Territory Accent (Enemies stay Crimson)"
            font: TessavoTypography.captionBold
            color: TessavoPalette.textSecondary
        }
        Flickable {
            width: parent.width
            height: regionRow.height
            contentWidth: regionRow.width
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            Row {
                id: regionRow
                spacing: 8
                Repeater {
                    model: card.presenter.regionSwatches
                    delegate: Swatch {
                        objectName: "regionSwatch" + modelData.id
                        preset: modelData
                        onChosen: card.presenter.chooseRegionColor(modelData.hex)
                    }
                }
            }
        }
        RowLayout {
            width: parent.width
            Text {
                Layout.fillWidth: true
                text: "3D Explorer Avatar"
                font: TessavoTypography.captionBold
                color: TessavoPalette.textSecondary
            }
            Text {
                objectName: "matchRegionButton"
                readonly property bool isEnabled: card.presenter.matchRegionEnabled
                text: "Match Region"
                font: TessavoTypography.microBadge
                color: isEnabled ? TessavoPalette.electricCyanText : TessavoPalette.textMuted
                Accessible.role: Accessible.Button
                Accessible.name: text
                MouseArea { anchors.fill: parent; enabled: parent.isEnabled; onClicked: card.presenter.matchRegion() }
            }
        }
        Flickable {
            width: parent.width
            height: avatarRow.height
            contentWidth: avatarRow.width
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            Row {
                id: avatarRow
                spacing: 8
                Repeater {
                    model: card.presenter.avatarSwatches
                    delegate: Swatch {
                        objectName: "avatarSwatch" + modelData.id
                        preset: modelData
                        diameter: 24
                        selectedRing: 2.0
                        onChosen: card.presenter.chooseAvatarColor(modelData.hex)
                    }
                }
            }
        }
    }
    Divider {}
    // Shows the engine's flag; a flip only asks the view model to change it.
    SettingsSwitchRow {
        objectName: "privacySafeSwitch"
        width: parent.width
        checked: card.presenter.isPrivacySafe
        title: "Privacy-Safe Home Base"
        subtitle: "Offsets exact GPS coordinates to protect residential privacy"
        onFlipped: card.presenter.togglePrivacySafe()
    }
    Divider {}
    Column {
        objectName: "summaryRows"
        width: parent.width
        spacing: 10
        Repeater {
            model: card.presenter.summaryRows
            delegate: RowLayout {
                objectName: "summaryRow" + index
                width: parent.width
                Text {
                    objectName: "summaryLabel"
                    Layout.fillWidth: true
                    text: modelData.label
                    textFormat: Text.PlainText
                    font: TessavoTypography.caption
                    color: TessavoPalette.textSecondary
                }
                Text {
                    objectName: "summaryValue"
                    text: modelData.value
                    textFormat: Text.PlainText
                    font: TessavoTypography.captionBold
                    color: TessavoPalette.textPrimary
                }
            }
        }
    }
    Divider {}
    Item {
        objectName: "privacySettingsButton"
        width: parent.width
        implicitHeight: privacyRow.implicitHeight + 8
        Accessible.role: Accessible.Button
        Accessible.name: "Privacy & Player Safety"
        RowLayout {
            id: privacyRow
            anchors.fill: parent
            anchors.topMargin: 4
            anchors.bottomMargin: 4
            Icon {
                symbol: "hand.raised.shield.fill"
                size: TessavoTypography.captionBold.pixelSize
                color: TessavoPalette.diplomaticTeal
            }
            Text {
                Layout.fillWidth: true
                text: "Privacy & Player Safety"
                font: TessavoTypography.bodyBold
                color: TessavoPalette.textPrimary
            }
            Icon {
                symbol: "chevron.right"
                size: TessavoTypography.captionBold.pixelSize
                color: TessavoPalette.textSecondary
            }
        }
        MouseArea { anchors.fill: parent; onClicked: card.presenter.openPrivacySettings() }
    }
}
