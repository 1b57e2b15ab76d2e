import QtQuick
import QtTest
import Tessavo

TestCase {
    id: testCase
    name: "DisplayNamePrompt"
    when: windowShown
    visible: true
    width: 560
    height: 360

    Component {
        id: mainComponent
        Main { visible: true }
    }

    function initTestCase() { testControl.setMotionEnabled(false) }
    function cleanupTestCase() {
        testControl.setMotionEnabled(true)
        profileScenes.scriptNameAnswers("", "")
    }

    // A new player's window, still behind the splash.
    function openWindow() {
        testControl.setSavedWorldInPlay(false)
        const window = createTemporaryObject(mainComponent, testCase, { width: 900, height: 640 })
        verify(window !== null)
        const view = findChild(window.contentItem, "mainGameView")
        waitForRendering(window.contentItem)
        return { window: window, view: view, vm: view.viewModel }
    }

    function pastSplash(screen) {
        testControl.setServerBootState(screen.vm, "connected", "")
        testControl.advance(1.3)
        verify(!findChild(screen.window.contentItem, "launchSplash").visible)
    }

    function find(screen, name) {
        const item = findChild(screen.window.contentItem, name)
        verify(item !== null, name)
        return item
    }

    function save(screen, name) {
        if (screenshotDirectory.length === 0) return
        waitForRendering(screen.window.contentItem)
        grabImage(screen.window.contentItem).save(screenshotDirectory + "/" + name + ".png")
    }

    function type(text) {
        for (let i = 0; i < text.length; ++i) keyClick(text[i])
    }

    function sameColor(actual, expected) {
        compare(String(actual), String(expected))
    }

    function test_aNewPlayerChoosesANameAfterTheSplashAndCannotDismissThePrompt() {
        profileScenes.scriptNameAnswers("available", "")
        const screen = openWindow()
        verify(screen.vm.isShowingDisplayNamePrompt)
        verify(!find(screen, "displayNamePromptLayer").visible, "never over the splash")
        pastSplash(screen)
        verify(find(screen, "displayNamePromptLayer").visible)

        const prompt = find(screen, "playerDisplayNameModalView")
        compare(find(screen, "displayNameTitle").text, "Choose Your Display Name")
        verify(!find(screen, "displayNameCloseButton").visible)
        verify(!find(screen, "displayNameCancelButton").visible)
        compare(find(screen, "availabilityText").text, "2\u201320 characters \u2022 Letters, numbers, spaces, '-' or '_'")
        sameColor(find(screen, "availabilityText").color, TessavoPalette.textMuted)
        verify(!find(screen, "displayNameConfirmButton").enabled)
        // The backdrop does not close a prompt that must be answered.
        mouseClick(find(screen, "displayNameBackdrop"), 10, 10)
        verify(screen.vm.isShowingDisplayNamePrompt)

        const field = find(screen, "displayNameField")
        verify(!field.activeFocus)
        testControl.advance(0.2)
        verify(field.activeFocus, "the field takes the keyboard 0.18 s after the prompt appears")

        type("Ada  Byron")
        compare(find(screen, "displayNameCounter").text, "10/20")
        compare(find(screen, "availabilityText").text, "Checking uniqueness on server...")
        verify(find(screen, "availabilitySpinner").visible)
        verify(find(screen, "displayNameConfirmButton").enabled)
        compare(profileScenes.nameChecks(), 0)
        testControl.advance(0.3)
        compare(profileScenes.nameChecks(), 1)
        compare(find(screen, "availabilityText").text, "\"Ada Byron\" is available")
        compare(find(screen, "availabilityIcon").symbol, "checkmark.circle.fill")
        save(screen, "display-name-prompt-available")

        keyClick(Qt.Key_Return)
        compare(profileScenes.nameConfirmations(), 1)
        verify(!screen.vm.isShowingDisplayNamePrompt)
        compare(screen.vm.chosenPlayerDisplayName, "Ada Byron")
        compare(screen.vm.statusBanner, "🪪 Commander name set: Ada Byron")
        compare(profileScenes.haptics(screen.vm, "triggerPanelDismiss"), 1)
        tryVerify(() => findChild(screen.window.contentItem, "playerDisplayNameModalView") === null)
        verify(!find(screen, "displayNamePromptLayer").visible)
    }

    function test_aRenameKeepsConfirmOpenAfterANetworkErrorAndRefusesATooLongName() {
        profileScenes.scriptNameAnswers("networkError", "Ada Byron")
        const screen = openWindow()
        pastSplash(screen)
        screen.vm.isShowingDisplayNamePrompt = false
        profileScenes.chooseName(screen.vm, "Ada Byron")
        const field = () => find(screen, "displayNameField")

        // Seeded with the suggestion; the check fails on the network, confirm stays enabled.
        screen.vm.openDisplayNameEditor()
        verify(screen.vm.canDismissDisplayNamePrompt)
        compare(field().text, "Ada Byron")
        testControl.advance(0.3)
        compare(find(screen, "availabilityText").text, "Verification error: The request timed out.")
        compare(find(screen, "availabilityIcon").symbol, "wifi.exclamationmark")
        verify(find(screen, "displayNameConfirmButton").enabled)
        save(screen, "display-name-prompt-network-error")

        // A 21st character: the counter turns crimson and the rule's message shows; nothing is sent.
        field().forceActiveFocus()
        keyClick(Qt.Key_End)
        type("abcdefghijkl")
        compare(find(screen, "displayNameCounter").text, "21/20")
        sameColor(find(screen, "displayNameCounter").color, TessavoPalette.hostileCrimson)
        compare(find(screen, "availabilityText").text, "Keep your display name within 20 characters.")
        verify(!find(screen, "displayNameConfirmButton").enabled)
        const checks = profileScenes.nameChecks()
        testControl.advance(1)
        compare(profileScenes.nameChecks(), checks)
        keyClick(Qt.Key_Return)
        compare(profileScenes.nameConfirmations(), 0)
        save(screen, "display-name-prompt-too-long")
    }

    function test_aDismissablePromptClosesFromItsButtonsAndBackdrop() {
        profileScenes.scriptNameAnswers("taken", "")
        const screen = openWindow()
        pastSplash(screen)
        screen.vm.isShowingDisplayNamePrompt = false
        profileScenes.chooseName(screen.vm, "Ada Byron")
        for (const closer of ["displayNameCloseButton", "displayNameCancelButton", "displayNameBackdrop"]) {
            screen.vm.openDisplayNameEditor()
            compare(find(screen, "displayNameTitle").text, "Update Display Name")
            compare(find(screen, "displayNameCloseButton").Accessible.name, "Close Display Name Prompt")
            if (closer === "displayNameBackdrop") mouseClick(find(screen, closer), 10, 10)
            else mouseClick(find(screen, closer))
            verify(!screen.vm.isShowingDisplayNamePrompt, closer)
        }

        // A taken name blocks the confirm button; a new showing starts from the suggestion again.
        screen.vm.openDisplayNameEditor()
        find(screen, "displayNameField").forceActiveFocus()
        type("Grace")
        testControl.advance(0.3)
        compare(find(screen, "availabilityText").text, "\"Grace\" is already taken. Choose another.")
        verify(!find(screen, "displayNameConfirmButton").enabled)
        save(screen, "display-name-prompt-taken")
    }
}
