import QtQuick
import QtQuick.Controls.Basic as Controls
import Tessavo

// The "Privacy & Player Safety" sheet: how rivals see the player's name, the delayed walk broadcast, the
// fair-play limits, the alert opt-ins and the blocked players. Its own fixed dark look; every change goes
// straight to the view model, which stores it.
Rectangle {
    id: sheet
    objectName: "profilePrivacySettingsView"

    property GameViewModel viewModel
    readonly property alias presenter: privacy
    readonly property color subtextColor: Qt.rgba(0.68, 0.76, 0.88, 1)
    readonly property color safetyGreen: Qt.rgba(0.18, 0.77, 0.71, 1)
    readonly property color divider: Qt.rgba(1, 1, 1, 0.1)
    // Space left at the top for the sheet's frame and its Done button.
    property real titleBarHeight: 52

    // Done: the haptic, then the sheet closes.
    function done() { privacy.done() }
    function namedColor(name) {
        return name === "safetyGreen" ? safetyGreen : (name === "orange" ? privacy.orange : privacy.cyan)
    }

    implicitWidth: 520
    implicitHeight: 760
    color: Qt.rgba(0.05, 0.07, 0.12, 1)
    Accessible.role: Accessible.Pane
    Accessible.name: "Privacy & Player Safety"

    PrivacySettingsPresenter {
        id: privacy
        objectName: "privacySettingsPresenter"
        privacy: sheet.viewModel ? sheet.viewModel.privacy : null
        reads: sheet.viewModel ? sheet.viewModel.presenterSources : null
        commands: sheet.viewModel ? sheet.viewModel.presenterSources : null
    }

    Text {
        objectName: "privacySheetTitle"
        x: 16
        height: sheet.titleBarHeight
        verticalAlignment: Text.AlignVCenter
        text: "Privacy & Player Safety"
        font.pixelSize: 17
        font.weight: Font.DemiBold
        color: "white"
    }

    Controls.ScrollView {
        id: scroll
        objectName: "privacyScrollView"
        anchors.fill: parent
        anchors.topMargin: sheet.titleBarHeight
        contentWidth: availableWidth
        clip: true
        Controls.ScrollBar.vertical.policy: Controls.ScrollBar.AlwaysOn

        Column {
            id: cards
            x: 16
            width: scroll.availableWidth - 32
            topPadding: 20
            bottomPadding: 20
            spacing: 16

            // ---- Identity ----
            PrivacySettingsCard {
                objectName: "identitySection"
                width: parent.width
                title: "Identity & Name Privacy"
                systemImage: "person.crop.circle.badge.checkmark"
                accent: privacy.cyan

                Text {
                    width: parent.width
                    text: "Control how your display name appears to other players on the map and leaderboards."
                    font.pixelSize: 12
                    color: sheet.subtextColor
                    wrapMode: Text.Wrap
                }
                Rectangle {
                    objectName: "usernameVisibilityPicker"
                    width: parent.width
                    height: 32
                    radius: 8
                    color: Qt.rgba(0.46, 0.46, 0.5, 0.24)
                    Accessible.role: Accessible.PageTabList
                    Accessible.name: "Username Visibility"
                    Row {
                        anchors.fill: parent
                        anchors.margins: 2
                        Repeater {
                            model: privacy.modes
                            delegate: Rectangle {
                                required property var modelData
                                objectName: "usernameMode-" + modelData.name
                                readonly property bool selected: modelData.isSelected
                                width: (parent.width) / 3
                                height: parent.height
                                radius: 7
                                color: selected ? Qt.rgba(0.39, 0.39, 0.4, 1) : "transparent"
                                Accessible.role: Accessible.PageTab
                                Accessible.name: modelData.label
                                Accessible.selected: selected
                                Text {
                                    anchors.centerIn: parent
                                    text: modelData.label
                                    font.pixelSize: 13
                                    font.weight: parent.selected ? Font.DemiBold : Font.Normal
                                    color: "white"
                                }
                                MouseArea {
                                    anchors.fill: parent
                                    onClicked: privacy.chooseMode(modelData.name)
                                }
                            }
                        }
                    }
                }
                Rectangle {
                    objectName: "aliasPreviewBox"
                    width: parent.width
                    height: previewRow.implicitHeight + 20
                    radius: 8
                    color: Qt.rgba(0, 0, 0, 0.25)
                    Row {
                        id: previewRow
                        x: 10
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 10
                        Icon {
                            anchors.verticalCenter: parent.verticalCenter
                            symbol: "eye.slash.fill"
                            size: 15
                            color: privacy.cyan
                        }
                        Column {
                            spacing: 2
                            Text {
                                text: "Preview for Non-Allied Players:"
                                font.pixelSize: 11
                                font.bold: true
                                color: Qt.rgba(1, 1, 1, 0.8)
                            }
                            Text {
                                objectName: "aliasPreviewName"
                                text: privacy.previewNameForRivals
                                font.pixelSize: 15
                                font.bold: true
                                font.family: "monospace"
                                color: privacy.cyan
                            }
                        }
                    }
                }
                Text {
                    objectName: "usernameModeExplanation"
                    width: parent.width
                    text: privacy.modeExplanation
                    font.pixelSize: 11
                    color: sheet.subtextColor
                    wrapMode: Text.Wrap
                }
            }

            // ---- Live walk broadcasts ----
            PrivacySettingsCard {
                objectName: "strideBroadcastSection"
                width: parent.width
                title: "Live Walk Broadcasts"
                systemImage: "figure.walk.motion"
                accent: privacy.cyan

                PrivacySwitchRow {
                    objectName: "delayStrideBroadcastSwitch"
                    title: "Delay Stride Broadcast"
                    detail: "Broadcast walk path only after ending Stride, hiding live movement"
                    checked: privacy.delaysStrideBroadcast
                    tint: privacy.cyan
                    subtextColor: sheet.subtextColor
                    onToggled: (value) => privacy.setDelayedStrideBroadcast(value)
                }
                Rectangle {
                    objectName: "strideBroadcastInfoBox"
                    visible: privacy.delaysStrideBroadcast
                    width: parent.width
                    height: infoRow.implicitHeight + 16
                    radius: 6
                    color: Qt.rgba(1, 1, 1, 0.04)
                    Row {
                        id: infoRow
                        x: 8
                        width: parent.width - 16
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 8
                        Icon {
                            anchors.verticalCenter: parent.verticalCenter
                            symbol: "lock.shield.fill"
                            size: 12
                            color: sheet.safetyGreen
                        }
                        Text {
                            width: parent.width - 20
                            text: "Live GPS steps are kept local on your device. Completed territory claims are synced in batch upon walk completion."
                            font.pixelSize: 11
                            color: sheet.subtextColor
                            wrapMode: Text.Wrap
                        }
                    }
                }
            }

            // ---- Fair play ----
            PrivacySettingsCard {
                objectName: "antiSpoofingSection"
                width: parent.width
                title: "Fair Play & Anti-Spoofing"
                systemImage: "shield.lefthalf.filled"
                accent: privacy.cyan

                Repeater {
                    model: privacy.fairPlayRows
                    delegate: Column {
                        required property var modelData
                        required property int index
                        width: parent.width
                        spacing: 12
                        Rectangle {
                            visible: index > 0
                            width: parent.width
                            height: 1
                            color: sheet.divider
                        }
                        Item {
                            objectName: "fairPlayRow" + index
                            width: parent.width
                            height: Math.max(rowLabels.implicitHeight, badge.implicitHeight)
                            Column {
                                id: rowLabels
                                anchors.left: parent.left
                                anchors.right: badge.left
                                anchors.rightMargin: 12
                                spacing: 4
                                Row {
                                    spacing: 6
                                    Rectangle {
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: 8
                                        height: 8
                                        radius: 4
                                        color: sheet.namedColor(modelData.circleColor)
                                    }
                                    Text {
                                        text: modelData.title
                                        font.pixelSize: 15
                                        font.weight: Font.DemiBold
                                        color: "white"
                                    }
                                }
                                Text {
                                    width: parent.width
                                    text: modelData.description
                                    font.pixelSize: 11
                                    color: sheet.subtextColor
                                    wrapMode: Text.Wrap
                                }
                            }
                            Text {
                                id: badge
                                objectName: "fairPlayBadge" + index
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                text: modelData.badge
                                font.pixelSize: 11
                                font.bold: true
                                font.family: "monospace"
                                color: sheet.namedColor(modelData.badgeColor)
                            }
                        }
                    }
                }
            }

            // ---- Alerts ----
            PrivacySettingsCard {
                objectName: "notificationsSection"
                width: parent.width
                title: "Gameplay Notifications"
                systemImage: "bell.badge.fill"
                accent: privacy.cyan

                Repeater {
                    model: privacy.alerts
                    delegate: Column {
                        required property var modelData
                        required property int index
                        width: parent.width
                        spacing: 12
                        Rectangle {
                            visible: index > 0
                            width: parent.width
                            height: 1
                            color: sheet.divider
                        }
                        PrivacySwitchRow {
                            objectName: "alertSwitch-" + modelData.category
                            title: modelData.title
                            detail: modelData.description
                            checked: modelData.isOn
                            tint: privacy.cyan
                            subtextColor: sheet.subtextColor
                            onToggled: (value) => privacy.setAlert(modelData.category, value)
                        }
                    }
                }
            }

            // ---- Blocked players ----
            PrivacySettingsCard {
                objectName: "blockedPlayersSection"
                width: parent.width
                title: "Blocked Players & Community Safety"
                systemImage: "hand.raised.fill"
                accent: privacy.cyan

                Column {
                    objectName: "blockedPlayersList"
                    visible: privacy.blockedPlayers.length > 0
                    width: parent.width
                    spacing: 8
                    Repeater {
                        model: privacy.blockedPlayers
                        delegate: Item {
                            required property string modelData
                            objectName: "blockedPlayer-" + modelData
                            width: parent.width
                            height: unblockButton.implicitHeight + 4
                            Text {
                                anchors.left: parent.left
                                anchors.right: unblockButton.left
                                anchors.rightMargin: 8
                                anchors.verticalCenter: parent.verticalCenter
                                text: modelData
                                font.pixelSize: 15
                                font.family: "monospace"
                                color: "white"
                                elide: Text.ElideRight
                            }
                            Controls.AbstractButton {
                                id: unblockButton
                                objectName: "unblockButton-" + modelData
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                implicitWidth: unblockLabel.implicitWidth + 8
                                implicitHeight: unblockLabel.implicitHeight + 8
                                Accessible.role: Accessible.Button
                                Accessible.name: "Unblock"
                                contentItem: Text {
                                    id: unblockLabel
                                    text: "Unblock"
                                    font.pixelSize: 12
                                    font.bold: true
                                    color: privacy.red
                                    horizontalAlignment: Text.AlignHCenter
                                    verticalAlignment: Text.AlignVCenter
                                }
                                onClicked: privacy.unblock(modelData)
                            }
                        }
                    }
                }
                Row {
                    objectName: "noBlockedPlayersRow"
                    visible: privacy.blockedPlayers.length === 0
                    width: parent.width
                    topPadding: 4
                    bottomPadding: 4
                    spacing: 8
                    Icon {
                        anchors.verticalCenter: parent.verticalCenter
                        symbol: "checkmark.circle.fill"
                        size: 12
                        color: sheet.safetyGreen
                    }
                    Text {
                        objectName: "noBlockedPlayersText"
                        anchors.verticalCenter: parent.verticalCenter
                        text: "No blocked players. Your shard experience is clear."
                        font.pixelSize: 12
                        color: sheet.subtextColor
                    }
                }
                Rectangle { width: parent.width; height: 1; color: sheet.divider }
                Row {
                    width: parent.width
                    spacing: 8
                    Icon {
                        symbol: "info.circle"
                        size: 12
                        color: sheet.subtextColor
                    }
                    Text {
                        width: parent.width - 20
                        text: "To report offensive tile names or dangerous physical locations, tap the flag icon on any selected tile."
                        font.pixelSize: 11
                        color: sheet.subtextColor
                        wrapMode: Text.Wrap
                    }
                }
            }
        }
    }
}
