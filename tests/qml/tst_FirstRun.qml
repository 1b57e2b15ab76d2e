import QtQuick
import QtTest
import Tessavo

TestCase {
    id: testCase
    name: "FirstRun"
    when: windowShown
    visible: true
    width: 560
    height: 360

    Component {
        id: mainComponent
        Main { visible: true }
    }

    // The tutorial card has no place on the main screen: a harness hosts it over a dark ground.
    Component {
        id: tutorialHarness
        Rectangle {
            width: 520
            height: 300
            color: "#203040"
            property alias overlay: overlay
            readonly property GameViewModel viewModel: GameViewModel {}
            TutorialOverlayView {
                id: overlay
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.topMargin: 20
                viewModel: parent.viewModel
            }
        }
    }

    function initTestCase() { testControl.setMotionEnabled(false) }
    function cleanupTestCase() { testControl.setMotionEnabled(true) }
    function cleanup() { testControl.setSavedWorldInPlay(false) }

    // A new player past the splash and the name prompt.
    function openNewPlayer(width, height) {
        testControl.setSavedWorldInPlay(false)
        const window = createTemporaryObject(mainComponent, testCase, { width: width, height: height })
        verify(window !== null)
        const view = findChild(window.contentItem, "mainGameView")
        waitForRendering(window.contentItem)
        const screen = { window: window, view: view, vm: view.viewModel }
        testControl.setServerBootState(screen.vm, "connected", "")
        testControl.advance(1.3)
        verify(!find(screen, "launchSplash").visible)
        screen.vm.isShowingDisplayNamePrompt = false
        return screen
    }

    function find(screen, name) {
        const item = findChild(screen.window.contentItem, name)
        verify(item !== null, name)
        return item
    }

    function save(item, name) {
        waitForRendering(item)
        if (screenshotDirectory.length === 0) return
        grabImage(item).save(screenshotDirectory + "/" + name + ".png")
    }

    // A tap once the item has been drawn where it stands; then the pages it replaced are gone before the next
    // look.
    function tap(item) {
        waitForRendering(item)
        mouseClick(item)
        wait(0)
    }

    // Scrolls the list holding `item` until it shows, as a player would before tapping it.
    function reveal(item) {
        for (let list = item.parent; list; list = list.parent) {
            if (list.contentY === undefined || list.contentItem === undefined) continue
            const top = item.mapToItem(list.contentItem, 0, 0).y
            list.contentY = Math.max(0, Math.min(top - 8, list.contentHeight - list.height))
            break
        }
        return item
    }

    function sameColor(actual, expected) {
        verify(Qt.colorEqual(actual, expected), actual + " is not " + expected)
    }

    function test_aNewPlayerChoosesOriginAndPlaystyleAndLandsOnTheMapWithAHomeBase() {
        const screen = openNewPlayer(1280, 800)
        const sheet = find(screen, "onboardingSheet")
        verify(sheet.visible)
        const forward = find(screen, "onboardingForwardButton")

        // Welcome: one segment lit, no Back.
        verify(find(screen, "welcomeStepView").visible)
        compare(find(screen, "welcomeTitle").text, "Welcome to Tessavo")
        compare(find(screen, "welcomePillarTitle0").text, "#1 Tactile 3D Diorama")
        verify(!find(screen, "onboardingBackButton").visible)
        compare(forward.Accessible.name, "Continue")
        compare(find(screen, "onboardingForwardSymbol").symbol, "arrow.right")
        sameColor(find(screen, "onboardingProgressSegment0").color, StandardColors.cyan)
        sameColor(find(screen, "onboardingProgressSegment1").color, Qt.rgba(1, 1, 1, 0.18))
        save(screen.window.contentItem, "first-run-welcome")
        // Nothing of the main screen behind the flow shows around it: the placement card and the version are
        // covered by the flow's opaque ground.
        const image = grabImage(screen.window.contentItem)
        const flowView = find(screen, "onboardingFlowView")
        const flowRect = flowView.mapToItem(screen.window.contentItem, 0, 0, flowView.width, flowView.height)
        let looked = 0
        for (const name of ["homeBasePlacementCard", "versionWatermark"]) {
            const item = find(screen, name)
            for (const [x, y] of [[3, 3], [item.width - 3, 3], [3, item.height - 3], [item.width - 3, item.height - 3]]) {
                const at = item.mapToItem(screen.window.contentItem, x, y)
                const inFlow = at.x >= flowRect.x && at.x < flowRect.x + flowRect.width
                               && at.y >= flowRect.y && at.y < flowRect.y + flowRect.height
                if (inFlow) continue
                looked += 1
                const seen = image.pixel(Math.round(at.x), Math.round(at.y))
                const ground = find(screen, "onboardingBackdrop").color
                // The grabbed pixel carries 8 bits a channel.
                verify(Math.abs(seen.r - ground.r) < 0.01 && Math.abs(seen.g - ground.g) < 0.01
                       && Math.abs(seen.b - ground.b) < 0.01, seen + " at " + at + " is not the flow's ground")
            }
        }
        verify(looked > 0, "the placement card or the version reaches past the flow")

        // Safe origin: the first card pre-chosen; a tap chooses the park.
        tap(forward)
        verify(find(screen, "safeOriginPickerStepView").visible)
        verify(find(screen, "onboardingBackButton").visible)
        verify(find(screen, "originCard-safe-origin-neighborhood").selected)
        compare(find(screen, "originCard-safe-origin-exact").Accessible.name, "Exact Residence (Unblurred)")
        save(screen.window.contentItem, "first-run-safe-origin")
        tap(find(screen, "originCard-safe-origin-park"))
        verify(find(screen, "originCard-safe-origin-park").selected)
        verify(!find(screen, "originCard-safe-origin-neighborhood").selected)
        compare(screen.vm.statusBanner, "Privacy-safe origin set: Nearby Park / Green Space")

        // Playstyle: Explorer highlighted; Builder tapped, then confirmed.
        tap(forward)
        verify(find(screen, "playstyleSelectionView").visible)
        verify(find(screen, "playstyleCard-Explorer").selected)
        compare(find(screen, "playstyleConfirmTitle").text, "Select Explorer")
        tap(find(screen, "playstyleCard-Builder"))
        verify(find(screen, "playstyleCard-Builder").selected)
        compare(find(screen, "playstyleConfirmButton").Accessible.name, "Select Builder")
        compare(screen.vm.onboarding.selectedPlaystyle, "")
        save(screen.window.contentItem, "first-run-playstyle")
        tap(find(screen, "playstyleConfirmButton"))
        compare(screen.vm.onboarding.selectedPlaystyle, "Builder")
        compare(screen.vm.statusBanner, "Selected Builder • Architect & Harvester")
        // The answer shows over the sheet, where the player looks.
        const toast = find(screen, "onboardingToast")
        verify(toast.visible && toast.height > 0)
        compare(findChild(toast, "toastText").text, "Selected Builder • Architect & Harvester")

        // Summary: what the launch founds; all four segments lit.
        tap(forward)
        verify(find(screen, "summaryStepView").visible)
        compare(forward.Accessible.name, "Launch Empire")
        compare(find(screen, "onboardingForwardSymbol").symbol, "paperplane.fill")
        sameColor(find(screen, "onboardingProgressSegment3").color, StandardColors.cyan)
        const origin = find(screen, "summaryRow0")
        compare(findChild(origin, "summaryRowValue").text, "Nearby Park / Green Space")
        compare(findChild(origin, "summaryRowIcon").symbol, "tree.fill")
        compare(findChild(find(screen, "summaryRow1"), "summaryRowValue").text, "Builder")
        save(screen.window.contentItem, "first-run-summary")

        // Launch: the base stands, the flow has closed, the map is the player's.
        verify(screen.vm.isPlacingHomeBase)
        tap(forward)
        verify(!sheet.visible)
        verify(!screen.vm.isPlacingHomeBase)
        verify(!screen.vm.onboarding.isShowingFlow)
        compare(screen.vm.onboarding.currentTutorialStep, 2)
        verify(find(screen, "commandBar").visible)
        save(screen.window.contentItem, "first-run-home-base")
    }

    function sceneRect(item) {
        const p = item.mapToItem(null, 0, 0)
        return Qt.rect(p.x, p.y, item.width, item.height)
    }
    function overlaps(a, b) {
        const r = sceneRect(a), s = sceneRect(b)
        return r.x < s.x + s.width && s.x < r.x + r.width && r.y < s.y + s.height && s.y < r.y + r.height
    }
    function verifyToastLeavesClear(screen, title) {
        const toast = find(screen, "onboardingToast")
        verify(toast.visible && toast.height > 0)
        for (const name of ["onboardingProgressBar", title, "onboardingBackButton", "onboardingForwardButton"])
            verify(!overlaps(toast, find(screen, name)), "the toast hides " + name)
        const window = screen.window.contentItem
        const r = sceneRect(toast)
        verify(r.x >= 0 && r.x + r.width <= window.width && r.y >= 0 && r.y + r.height <= window.height)
    }

    // The answers of the first-run steps show where they hide neither the progress bar, the step's title nor
    // the navigation: between the buttons of a wide bar, over the foot of the page above a narrow one.
    function test_theFlowsToastsLeaveTheProgressTitleAndButtonsClear_data() {
        return [{ tag: "wide", width: 1280, height: 800 }, { tag: "narrow", width: 420, height: 760 }]
    }
    function test_theFlowsToastsLeaveTheProgressTitleAndButtonsClear(data) {
        const screen = openNewPlayer(data.width, data.height)
        const forward = find(screen, "onboardingForwardButton")
        tap(forward)
        tap(find(screen, "originCard-safe-origin-park"))
        waitForRendering(screen.window.contentItem)
        verifyToastLeavesClear(screen, "safeOriginTitle")
        save(screen.window.contentItem, "first-run-origin-toast-" + data.tag)
        tap(forward)
        tap(find(screen, "playstyleConfirmButton"))
        waitForRendering(screen.window.contentItem)
        verifyToastLeavesClear(screen, "playstyleTitle")
        save(screen.window.contentItem, "first-run-playstyle-toast-" + data.tag)
    }

    function test_backReturnsAStepAndThePlaystyleScreenStartsFromTheRecordedChoice() {
        const screen = openNewPlayer(900, 640)
        const forward = find(screen, "onboardingForwardButton")
        tap(forward)
        tap(forward)
        tap(reveal(find(screen, "playstyleCard-Strategist")))
        tap(find(screen, "playstyleConfirmButton"))
        tap(reveal(find(screen, "playstyleCard-Builder")))  // highlighted, never confirmed
        tap(forward)
        compare(findChild(find(screen, "summaryRow1"), "summaryRowValue").text, "Strategist")
        tap(find(screen, "onboardingBackButton"))
        verify(find(screen, "playstyleCard-Strategist").selected)
        verify(!find(screen, "playstyleCard-Builder").selected)
        tap(find(screen, "onboardingBackButton"))
        tap(find(screen, "onboardingBackButton"))
        verify(find(screen, "welcomeStepView").visible)
        verify(!find(screen, "onboardingBackButton").visible)
    }

    function test_theTutorialCardStepsThroughToGraduation() {
        const harness = createTemporaryObject(tutorialHarness, testCase)
        verify(harness !== null)
        const overlay = harness.overlay
        waitForRendering(harness)
        const badge = findChild(overlay, "tutorialStepBadgeText")
        compare(badge.text, "STEP 1 OF 4")
        compare(findChild(overlay, "tutorialStepSymbol").symbol, "star.circle.fill")
        compare(findChild(overlay, "tutorialStepTitle").text, "Claim Home Base")
        sameColor(findChild(overlay, "tutorialProgressSegment0").color, StandardColors.cyan)
        sameColor(findChild(overlay, "tutorialProgressSegment1").color, Qt.rgba(1, 1, 1, 0.18))
        compare(findChild(overlay, "tutorialStepCard").width, 480)
        save(harness, "first-run-tutorial-step-1")

        tap(findChild(overlay, "tutorialNextStepButton"))
        compare(badge.text, "STEP 2 OF 4")
        compare(harness.viewModel.statusBanner, "Step Completed: Expand via N-1 March")
        tap(findChild(overlay, "tutorialNextStepButton"))
        tap(findChild(overlay, "tutorialNextStepButton"))
        compare(badge.text, "STEP 4 OF 4")
        sameColor(findChild(overlay, "tutorialProgressSegment3").color, StandardColors.cyan)
        save(harness, "first-run-tutorial-step-4")

        // Narrow: the card keeps 16 on each side and its texts wrap.
        harness.width = 300
        compare(findChild(overlay, "tutorialStepCard").width, 268)
        verify(findChild(overlay, "tutorialObjective").lineCount > 2)
        save(harness, "first-run-tutorial-narrow")
        harness.width = 520

        tap(findChild(overlay, "tutorialNextStepButton"))
        verify(findChild(overlay, "tutorialGraduationCard").visible)
        verify(!findChild(overlay, "tutorialStepCard").visible)
        compare(harness.viewModel.statusBanner, "🎉 Onboarding tutorial complete! Your territory is live on the shard.")
        save(harness, "first-run-tutorial-graduation")

        harness.viewModel.onboarding.isShowingTutorialOverlay = true
        const version = harness.viewModel.stateVersion
        tap(findChild(overlay, "tutorialEnterSandboxButton"))
        verify(!harness.viewModel.onboarding.ui.isShowingTutorialOverlay)
        compare(harness.viewModel.stateVersion, version)
    }

    function test_skipShowsTheGraduationCard() {
        const harness = createTemporaryObject(tutorialHarness, testCase)
        const overlay = harness.overlay
        waitForRendering(harness)
        tap(findChild(overlay, "tutorialSkipButton"))
        verify(findChild(overlay, "tutorialGraduationCard").visible)
        compare(harness.viewModel.onboarding.selectedPlaystyle, "Explorer")
        compare(harness.viewModel.statusBanner, "Tutorial skipped • Welcome to Tessavo Sandbox!")
    }
}
