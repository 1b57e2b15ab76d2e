import QtQuick
import QtQuick.Layouts
import Tessavo

// The main game screen. It owns the game's view model for its whole life and stacks, back to front: the map,
// the drag preview, the top HUD, the bottom controls, the display-name prompt and the launch splash. Every
// sheet of the game is presented from a view-model flag and writes it back when closed.
Rectangle {
    id: mainGameView
    objectName: "mainGameView"
    color: TessavoPalette.canvasBackground

    readonly property GameViewModel viewModel: GameViewModel {
        objectName: "gameViewModel"
    }
    readonly property bool isLandscape: width > height
    property alias presenter: screen

    Accessible.role: Accessible.Pane
    Accessible.name: screen.onlinePlayersLabel

    // Escape that nothing in front took (a sheet, a dialog, the map's gesture under way) closes the tile inspector.
    Keys.onEscapePressed: (event) => {
        const selected = viewModel.selection.selectedCoordinate
        event.accepted = selected !== undefined && selected !== null
        if (event.accepted) viewModel.selection.clearSelection()
    }

    MainScreenPresenter {
        id: screen
        objectName: "mainScreenPresenter"
        source: mainGameView.viewModel ? mainGameView.viewModel.presenterSources : null
        syncStatus: mainGameView.viewModel ? mainGameView.viewModel.syncStatus : null
        diplomacy: mainGameView.viewModel ? mainGameView.viewModel.diplomacy : null
        selection: mainGameView.viewModel ? mainGameView.viewModel.selection : null
        privacy: mainGameView.viewModel ? mainGameView.viewModel.privacy : null
        camera: mainGameView.viewModel ? mainGameView.viewModel.camera : null
    }
    Component.onCompleted: screen.screenAppeared()

    // A zero-sized carrier of the online count for assistive technology.
    Item {
        objectName: "onlinePlayersAccessibilityAnchor"
        anchors.centerIn: parent
        width: 0
        height: 0
        Accessible.role: Accessible.StaticText
        Accessible.name: screen.onlinePlayersLabel
    }

    // The game's board, drawn over the map by the map's coordinator.
    GameMapBinding {
        objectName: "gameMapBinding"
        viewModel: mainGameView.viewModel
        surface: mapSurface
    }

    // ---- 1. The map, under everything ----
    MapSurface {
        id: mapSurface
        objectName: "mapSurface"
        anchors.fill: parent
        focus: true
        // With no appearance of its own, the map follows the window's.
        inheritedDark: TessavoPalette.dark

        // The tile layer's licence asks for its attribution on the map whenever a tile of it shows; it stays
        // above the dock and the Next button where they reach under it (a narrow window).
        Rectangle {
            id: attribution
            objectName: "mapAttribution"
            visible: mapSurface.attribution.length > 0 && mapSurface.attributionShown
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.bottomMargin: {
                const reach = bottomControlsLayer.reachOver(x - bottomControlsLayer.x,
                                                            x + width - bottomControlsLayer.x)
                return reach > 0 ? reach + bottomControlsLayer.anchors.bottomMargin + 4 : 0
            }
            width: attributionText.implicitWidth + 10
            height: attributionText.implicitHeight + 4
            color: mapSurface.dark ? "#B3101418" : "#B3FFFFFF"
            Accessible.role: Accessible.Link
            Accessible.name: attributionText.text

            Text {
                id: attributionText
                anchors.centerIn: parent
                text: mapSurface.attribution
                font.pixelSize: 11
                color: mapSurface.dark ? "#D0D6DE" : "#333333"
            }

            MouseArea {
                anchors.fill: parent
                enabled: mapSurface.attributionLink.length > 0
                cursorShape: Qt.PointingHandCursor
                onClicked: Qt.openUrlExternally(mapSurface.attributionLink)
            }
        }
    }

    // ---- 2. The drag preview, while a slingshot drag runs from an own tile; it takes no input ----
    Item {
        id: dragPreviewLayer
        objectName: "dragPreviewLayer"
        anchors.fill: parent
        enabled: false
        visible: screen.showsDragPreview

        // The preview pill sits here, its centre placed by the presenter.
        Item {
            id: dragPreviewSlot
            objectName: "dragPreviewSlot"
            readonly property point center: {
                mainGameView.viewModel.selection.activeDragCurrentPoint
                return screen.dragPreviewCenter(mainGameView.width, mainGameView.height)
            }
            width: Math.min(screen.dragPreviewMaxWidth(mainGameView.width), 250)
            height: 44
            x: center.x - width / 2
            y: center.y - height / 2

            DragPreviewPill {
                anchors.centerIn: parent
                width: Math.min(implicitWidth, parent.width)
                presenter: DragPreviewPresenter {
                    objectName: "dragPreviewPresenter"
                    selection: mainGameView.viewModel.selection
                    tileCommands: mainGameView.viewModel.tileCommands
                }
            }
        }
    }

    // ---- 3. The top HUD ----
    TopHUDLayer {
        id: topHUD
        anchors.fill: parent
        anchors.leftMargin: TessavoLayout.hudHorizontalMargin
        anchors.rightMargin: TessavoLayout.hudHorizontalMargin
        anchors.topMargin: 4
        viewModel: mainGameView.viewModel
        usableWidth: Math.max(0, mainGameView.width - 2 * TessavoLayout.hudHorizontalMargin)
        Accessible.role: Accessible.Grouping
        Accessible.name: screen.onlinePlayersLabel
    }

    // ---- 4. The bottom controls (dock, next move, placement card) ----
    BottomControlsLayer {
        id: bottomControlsLayer
        anchors.fill: parent
        anchors.leftMargin: TessavoLayout.hudHorizontalMargin
        anchors.rightMargin: TessavoLayout.hudHorizontalMargin
        anchors.bottomMargin: 12
        viewModel: mainGameView.viewModel
        isLandscape: mainGameView.isLandscape
        containerWidth: mainGameView.width
    }

    // ---- Sheets, each presented from its view-model flag ----
    // Each presentation builds the hub anew (World section, dialogs closed).
    GameSheet {
        id: regionSheet
        returnFocusTo: mapSurface
        objectName: "regionSheet"
        closeTitle: "Done"
        presented: mainGameView.viewModel.worldHub.isShowingRegionSheet
        onDismissed: {
            if (regionContent.item) regionContent.item.done()
            else mainGameView.viewModel.worldHub.isShowingRegionSheet = false
        }
        Loader {
            id: regionContent
            anchors.fill: parent
            active: regionSheet.presented
            sourceComponent: RegionDashboardSheet { viewModel: mainGameView.viewModel }
        }
    }
    // Each presentation builds the settings anew (both confirmations closed).
    GameSheet {
        id: settingsSheet
        returnFocusTo: mapSurface
        objectName: "settingsSheet"
        closeTitle: "Done"
        presented: mainGameView.viewModel.isShowingSettingsSheet
        onDismissed: {
            if (settingsContent.item) settingsContent.item.done()
            else mainGameView.viewModel.isShowingSettingsSheet = false
        }
        Loader {
            id: settingsContent
            anchors.fill: parent
            active: settingsSheet.presented
            sourceComponent: GameMenuSettingsSheet { viewModel: mainGameView.viewModel }
        }
    }
    GameSheet {
        returnFocusTo: mapSurface
        objectName: "diplomacySheet"
        closeTitle: "Done"
        presented: mainGameView.viewModel.diplomacy.isShowingDiplomacySheet
        onDismissed: {
            diplomacyDashboard.done()
            mainGameView.viewModel.diplomacy.isShowingDiplomacySheet = false
        }
        DiplomacyDashboardSheet { id: diplomacyDashboard; anchors.fill: parent; diplomacy: mainGameView.viewModel.diplomacy }
    }
    GameSheet {
        id: inboxSheet
        returnFocusTo: mapSurface
        objectName: "inboxSheet"
        closeTitle: "Done"
        presented: mainGameView.viewModel.inbox.isShowingInboxSheet
        onDismissed: {
            if (inboxContent.item) inboxContent.item.done()
            else mainGameView.viewModel.inbox.isShowingInboxSheet = false
        }
        Loader {
            id: inboxContent
            anchors.fill: parent
            active: inboxSheet.presented
            sourceComponent: InboxActivityFeedSheet { viewModel: mainGameView.viewModel }
        }
    }
    // The privacy sheet paints its own page over the whole frame; Done plays the haptic, then closes it.
    GameSheet {
        id: privacySheet
        returnFocusTo: mapSurface
        objectName: "privacySheet"
        closeTitle: "Done"
        presented: mainGameView.viewModel.privacy.isShowingSettingsSheet
        onDismissed: {
            if (privacyContent.item) privacyContent.item.done()
            else mainGameView.viewModel.privacy.isShowingSettingsSheet = false
        }
        Loader {
            id: privacyContent
            anchors.fill: parent
            anchors.margins: -16
            anchors.topMargin: -52
            active: privacySheet.presented
            sourceComponent: ProfilePrivacySettingsView { radius: 18; viewModel: mainGameView.viewModel }
        }
    }
    // One report form per hex: a new hex builds a new form.
    GameSheet {
        id: reportSheet
        returnFocusTo: mapSurface
        objectName: "tileReportSheet"
        presented: mainGameView.viewModel.privacy.reportingTileCoordinate !== undefined
                   && mainGameView.viewModel.privacy.reportingTileCoordinate !== null
        onDismissed: screen.closeTileReport()
        Loader {
            anchors.fill: parent
            active: reportSheet.presented
            sourceComponent: TileReportModalView {
                viewModel: mainGameView.viewModel
                coordinate: mainGameView.viewModel.privacy.reportingTileCoordinate
            }
        }
    }
    // The first-run flow, offered to a new player once the splash has gone.
    OnboardingSheet {
        objectName: "onboardingSheet"
        returnFocusTo: mapSurface
        viewModel: mainGameView.viewModel
        worldRevealed: !screen.isShowingSplash
    }

    DeclareWarConfirmation {
        presenter: screen
        presented: mainGameView.viewModel.diplomacy.isShowingDeclareWarConfirmation
    }

    // ---- 5. The display-name prompt, never over the splash; each showing starts afresh ----
    Item {
        id: namePrompt
        objectName: "displayNamePromptLayer"
        anchors.fill: parent
        z: 90
        visible: opacity > 0
        opacity: screen.showsDisplayNamePrompt ? 1 : 0
        scale: screen.showsDisplayNamePrompt ? 1 : 0.96
        Behavior on opacity {
        enabled: Motion.enabled; NumberAnimation { duration: Motion.duration(0.25) } }
        Behavior on scale {
        enabled: Motion.enabled; NumberAnimation { duration: Motion.duration(0.25) } }

        Loader {
            anchors.fill: parent
            active: screen.showsDisplayNamePrompt
            sourceComponent: PlayerDisplayNameModalView { viewModel: mainGameView.viewModel }
            // The prompt's field had the keyboard: it goes back to the map.
            onActiveChanged: if (!active && !mapSurface.activeFocus) mapSurface.forceActiveFocus()
        }
    }

    // ---- What happened to the saved data: over everything, the splash included, until closed ----
    Rectangle {
        id: storageNotice
        objectName: "storageNotice"
        readonly property string text: mainGameView.viewModel.storageNotice
        visible: text !== ""
        z: 101
        anchors.top: parent.top
        anchors.topMargin: 16
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width - 32, 520)
        height: noticeRow.implicitHeight + 24
        radius: 12
        color: Qt.rgba(0.1, 0.08, 0.04, 0.94)
        border.width: 1
        border.color: Qt.rgba(1, 0.6, 0.1, 0.6)
        // Clicks on the card stay on it.
        MouseArea { anchors.fill: parent }
        RowLayout {
            id: noticeRow
            anchors.fill: parent
            anchors.margins: 12
            spacing: 10
            Text {
                objectName: "storageNoticeText"
                Layout.fillWidth: true
                text: storageNotice.text
                wrapMode: Text.Wrap
                font.pixelSize: 12
                font.weight: Font.Medium
                color: Qt.rgba(1, 1, 1, 0.9)
            }
            HUDButton {
                objectName: "storageNoticeClose"
                Layout.alignment: Qt.AlignTop
                text: "OK"
                leftPadding: 14
                rightPadding: 14
                contentItem: Text {
                    text: "OK"
                    font.pixelSize: 12
                    font.weight: Font.Bold
                    color: "black"
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                background: Rectangle { radius: height / 2; color: Qt.rgba(1, 0.6, 0.1, 1) }
                onClicked: mainGameView.viewModel.dismissStorageNotice()
            }
        }
    }

    // ---- 6. The launch splash and server gate, over everything ----
    LaunchSplash {
        id: splash
        anchors.fill: parent
        z: 100
        presenter: screen
        visible: opacity > 0
        opacity: screen.isShowingSplash ? 1 : 0
        Behavior on opacity {
        enabled: Motion.enabled
            NumberAnimation {
                duration: Motion.duration(screen.splashFadeSeconds)
                easing.type: Easing.BezierSpline
                easing.bezierCurve: [0, 0, 0.58, 1, 1, 1]
            }
        }
    }
}
