import QtQuick
import QtTest
import Tessavo

TestCase {
    id: testCase
    name: "MainGameScreen"
    when: windowShown

    Component {
        id: mainComponent
        Main { visible: true }
    }

    Component {
        id: narrowHUDComponent
        Item {
            width: 280
            height: 400
            property alias hud: hud
            TopHUDLayer {
                id: hud
                anchors.fill: parent
                viewModel: GameViewModel {}
            }
        }
    }

    function initTestCase() { testControl.setMotionEnabled(false) }
    function cleanupTestCase() { testControl.setMotionEnabled(true) }
    function cleanup() { testControl.setSavedWorldInPlay(false) }

    function openScreen(width, height, inPlay) {
        testControl.setSavedWorldInPlay(inPlay)
        const window = createTemporaryObject(mainComponent, testCase, { width: width, height: height })
        verify(window !== null)
        const view = findChild(window.contentItem, "mainGameView")
        waitForRendering(window.contentItem)
        return { window: window, view: view, vm: view.viewModel }
    }

    function find(screen, name) {
        const item = findChild(screen.window.contentItem, name)
        verify(item !== null, name)
        return item
    }

    function enterWorld(screen) {
        testControl.setServerBootState(screen.vm, "connected", "")
        testControl.advance(1.3)
        verify(!find(screen, "launchSplash").visible)
        // The name prompt comes after the splash; these tests look at the HUD.
        screen.vm.isShowingDisplayNamePrompt = false
    }

    function save(screen, name) {
        waitForRendering(screen.window.contentItem)
        if (screenshotDirectory.length === 0) return
        grabImage(screen.window.contentItem).save(screenshotDirectory + "/" + name + ".png")
    }

    function test_splashCoversTheWorldUntilTheServerIsConnected() {
        const screen = openScreen(1280, 800, false)
        const splash = find(screen, "launchSplash")
        verify(splash.visible)
        compare(find(screen, "splashTitle").text, "TESSAVO")
        compare(find(screen, "splashVersion").text, "v0.4.0 (Beta build 177 • 2026-12-04 08:30)")
        verify(find(screen, "gateConnecting").visible)
        compare(find(screen, "gateConnectingMessage").text, "Connecting to Tessavo server...")
        save(screen, "main-splash-connecting")

        // A click while connecting leaves it in place, even after the minimum time.
        mouseClick(splash, 100, 100)
        testControl.advance(1.5)
        verify(splash.visible)

        // A failure shows the error and the retry; the world stays covered.
        const longError = "Connection failed. The backend at the configured endpoint refused the connection. " +
                          "Check the server address in the settings, your network and any proxy in between, " +
                          "then try again. The last attempt ended after ten seconds without an answer from it. " +
                          "A proxy may also have closed the connection before the server could answer the request, " +
                          "or the address may point at a machine that does not run the game's backend at all."
        testControl.setServerBootState(screen.vm, "failed", longError + " " + longError)
        verify(find(screen, "gateFailed").visible)
        compare(find(screen, "gateFailedHeading").text, "Server Connection Required")
        const message = find(screen, "gateFailedMessage")
        compare(message.text, longError + " " + longError)
        tryCompare(message, "lineCount", 3)
        verify(message.truncated)
        compare(message.horizontalAlignment, Text.AlignHCenter)
        const retry = find(screen, "retryConnectionButton")
        compare(retry.Accessible.name, "Retry Connection")
        verify(retry.visible)
        save(screen, "main-splash-failed")
        mouseClick(splash, 100, 100)
        verify(splash.visible)

        // Connected: the gate says so and the splash goes 0.35 s later.
        testControl.setServerBootState(screen.vm, "connected", "")
        verify(find(screen, "gateConnected").visible)
        testControl.advance(0.3)
        verify(splash.visible)
        testControl.advance(0.1)
        verify(!splash.visible)
        // The name prompt waited for the splash.
        verify(find(screen, "displayNamePromptLayer").visible)
    }

    function test_aClickHidesTheSplashOnceConnected() {
        const screen = openScreen(1280, 800, false)
        const splash = find(screen, "launchSplash")
        testControl.setServerBootState(screen.vm, "connected", "")
        testControl.advance(0.5)
        verify(splash.visible)
        save(screen, "main-splash-connected")
        mouseClick(splash, 300, 300)
        verify(!splash.visible)
    }

    function test_placingTheHomeBaseShowsOnlyTheWatermarkCameraAndBanners() {
        const screen = openScreen(1280, 800, false)
        enterWorld(screen)
        verify(find(screen, "versionWatermark").visible)
        compare(findChild(screen.window.contentItem, "commandBar"), null)
        compare(findChild(screen.window.contentItem, "strideButton"), null)
        verify(find(screen, "tiltButton").visible)
        verify(!find(screen, "homeBaseButton").visible)
        verify(find(screen, "locateButton").visible)
        compare(find(screen, "locateButton").Accessible.name, "Center Camera on Current Location")
        save(screen, "main-placing-home-base")
    }

    function test_theTopHUDInPlay() {
        const screen = openScreen(1280, 800, true)
        enterWorld(screen)
        verify(find(screen, "inlineArrangement").visible)
        verify(find(screen, "commandBarRowFull").visible)
        const reserve = find(screen, "turnReservePill")
        verify(reserve.Accessible.name.startsWith("Reserve HX "))
        compare(find(screen, "reserveCountdown").text, "1:00")
        compare(find(screen, "worldHubButton").Accessible.name, "World Hub, 1 Online Players, 0 Unread Notifications")
        compare(find(screen, "onlineCount").text, "1")
        compare(find(screen, "strideButton").Accessible.name, "Start Stride Exploration")
        compare(find(screen, "strideTitle").text, "Stride")
        compare(find(screen, "gameMenuButton").Accessible.name, "Game Menu and Settings")
        verify(find(screen, "homeBaseButton").visible)
        verify(!find(screen, "locateButton").visible)
        compare(screen.view.Accessible.name, "1 Online Players")

        // The countdown moves with the clock's one-second redraws.
        testControl.advance(1)
        compare(find(screen, "reserveCountdown").text, "1:00")

        screen.vm.statusBanner = "New turn · +3 HX"
        const toastText = find(screen, "toastText")
        compare(toastText.text, "New turn · +3 HX")
        verify(find(screen, "hudToast").visible)
        save(screen, "main-hud-inline")

        // The error wins; both clear together 3.2 s after the last text.
        screen.vm.errorBanner = "Not enough reserve HX to claim this hex."
        screen.vm.statusBanner = "Synced turn 4"
        compare(toastText.text, "Not enough reserve HX to claim this hex.")
        save(screen, "main-hud-error-toast")
        testControl.advance(3.1)
        verify(find(screen, "hudToast").visible)
        testControl.advance(0.2)
        verify(!find(screen, "hudToast").visible)
        compare(screen.vm.statusBanner, "")
        compare(screen.vm.errorBanner, "")
    }

    function test_quickPourPillSitsAboveTheToast() {
        const screen = openScreen(1280, 800, true)
        enterWorld(screen)
        const pill = find(screen, "quickPourPill")
        verify(!pill.visible)
        compare(pill.height, 0)
        testControl.enterQuickPour(screen.vm)
        verify(pill.visible)
        verify(find(screen, "quickPourText").text.startsWith("Quick-Pour • Tap tiles (+1 ⬡) · "))
        compare(find(screen, "turnReservePill").enabled, true)
        screen.vm.statusBanner = "Quick-Pour active · Tap owned tiles to add +1 ⬡"
        const toast = find(screen, "hudToast")
        waitForRendering(screen.window.contentItem)
        compare(toast.mapToItem(screen.view, 0, 0).y - pill.mapToItem(screen.view, 0, pill.height).y, 6)
        save(screen, "main-hud-quick-pour")

        mouseClick(find(screen, "quickPourDoneButton"))
        verify(!pill.visible)
    }

    function test_aNarrowWindowStacksTheSideControls() {
        const screen = openScreen(520, 760, true)
        enterWorld(screen)
        verify(find(screen, "stackedArrangement").visible)
        verify(!find(screen, "inlineArrangement").visible)
        verify(find(screen, "strideButton").visible)
        verify(find(screen, "cameraControlStack").visible)
        screen.vm.statusBanner = "A long status text that runs well past the width the banner lane leaves between the controls"
        const toast = find(screen, "hudToast")
        const camera = find(screen, "cameraControlStack")
        const toastRight = toast.mapToItem(screen.view, toast.width, 0).x
        const cameraLeft = camera.mapToItem(screen.view, 0, 0).x
        verify(toastRight <= cameraLeft, toastRight + " <= " + cameraLeft)
        save(screen, "main-hud-stacked")
    }

    // A narrow lane breaks lines between words only: a word wider than the toast ends the text on one elided
    // line instead of running onto a second one.
    function test_aNarrowLaneNeverSplitsAWord_data() {
        return [
            { tag: "a name wider than the lane", text: "Maximiliana_Wolfeschlegelsteinhausenbergerdorff_III joined the shard",
              lines: 1, elided: true },
            { tag: "short words", text: "Not enough reserve HX to claim this hex, wait for the next turn", lines: 2,
              elided: false },
        ]
    }

    function test_aNarrowLaneNeverSplitsAWord(data) {
        const screen = openScreen(360, 700, true)
        enterWorld(screen)
        screen.vm.statusBanner = data.text
        const label = find(screen, "toastText")
        save(screen, "main-hud-narrow-toast-" + data.tag.replace(/ /g, "-"))
        compare(label.lineCount, data.lines)
        compare(label.truncated, data.elided)
        verify(label.contentWidth <= label.width + 0.5, label.contentWidth + " <= " + label.width)
    }

    function test_aTightCommandBarFallsBackToTheCompactRow() {
        testControl.setSavedWorldInPlay(true)
        const holder = createTemporaryObject(narrowHUDComponent, testCase)
        waitForRendering(holder)
        verify(findChild(holder, "commandBarRowFull") === null)
        const compact = findChild(holder, "commandBarRowCompact")
        verify(compact !== null)
        compare(compact.spacing, 6)
        verify(findChild(holder, "turnReservePillCompact") !== null)
        // The compact pill drops the countdown.
        verify(!findChild(holder, "reserveCountdown").visible)
    }

    function test_cameraButtonsAndCompass() {
        const screen = openScreen(1280, 800, true)
        enterWorld(screen)
        const tilt = find(screen, "tiltButton")
        compare(tilt.Accessible.name, "Toggle 3D Map Tilt")
        compare(find(screen, "tiltTitle").text, "2D")
        mouseClick(tilt)
        compare(find(screen, "tiltTitle").text, "3D")
        compare(screen.vm.camera.preferredCameraPitch, 0)

        const compass = find(screen, "compassButton")
        verify(!compass.visible)
        screen.vm.camera.cameraHUDState.heading = 90
        verify(compass.visible)
        compare(compass.Accessible.name, "Reset Map Orientation to North")
        compare(find(screen, "compassRose").rotation, -90)
        save(screen, "main-hud-compass")
        screen.vm.camera.cameraHUDState.heading = 359
        verify(!compass.visible)
    }

    function test_menuButtonPresentsTheSettingsSheet() {
        const screen = openScreen(1280, 800, true)
        enterWorld(screen)
        mouseClick(find(screen, "gameMenuButton"))
        verify(screen.vm.isShowingSettingsSheet)
        const sheet = find(screen, "settingsSheet")
        verify(sheet.visible)
        save(screen, "main-sheet-settings")
        mouseClick(find(screen, "settingsSheetCloseButton"))
        verify(!screen.vm.isShowingSettingsSheet)
        verify(!sheet.visible)
        // The map has the keyboard again.
        verify(find(screen, "mapSurface").activeFocus)

        // Any part of the game may open a sheet by its flag; Escape closes it.
        screen.vm.inbox.isShowingInboxSheet = true
        verify(find(screen, "inboxSheet").visible)
        keyClick(Qt.Key_Escape)
        verify(!screen.vm.inbox.isShowingInboxSheet)

        mouseClick(find(screen, "worldHubButton"))
        verify(screen.vm.worldHub.isShowingRegionSheet)
        compare(screen.vm.worldHub.selectedDashboardTab, "players")
        verify(find(screen, "regionSheet").visible)
    }

    function test_declareWarConfirmation() {
        const screen = openScreen(1280, 800, true)
        enterWorld(screen)
        testControl.askWarDeclaration(screen.vm, "ai-iron", "Iron Pact")
        verify(find(screen, "declareWarConfirmation").visible)
        compare(find(screen, "declareWarTitle").text, "Declare War on Neighbor?")
        compare(find(screen, "declareWarMessage").text,
                "Iron Pact is currently Neutral (⚖️). Under civilized rules of engagement (TES-42), you must " +
                "formally declare war before attacking their territory.")
        const declare = find(screen, "declareWarButton")
        verify(declare.visible)
        compare(declare.Accessible.name, "Declare War ⚔️")
        save(screen, "main-declare-war")

        mouseClick(find(screen, "declareWarCancelButton"))
        verify(!screen.vm.diplomacy.isShowingDeclareWarConfirmation)
        compare(screen.vm.diplomacy.pendingWarDeclarationFactionID, "")
        verify(!find(screen, "declareWarConfirmation").visible)
    }
}
