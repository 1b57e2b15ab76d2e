import QtQuick
import QtTest
import Tessavo

TestCase {
    id: testCase
    name: "PrivacySheet"
    when: windowShown
    visible: true
    width: 560
    height: 360

    Component {
        id: mainComponent
        Main { visible: true }
    }

    function initTestCase() { testControl.setMotionEnabled(false) }
    function cleanupTestCase() { testControl.setMotionEnabled(true) }
    function cleanup() { testControl.setSavedWorldInPlay(false) }

    // A player in play, past the splash and the name prompt, with the privacy sheet open.
    function openSheet() {
        testControl.setSavedWorldInPlay(true)
        profileScenes.forgetPrivacySettings()
        const window = createTemporaryObject(mainComponent, testCase, { width: 900, height: 1300 })
        verify(window !== null)
        const view = findChild(window.contentItem, "mainGameView")
        waitForRendering(window.contentItem)
        const screen = { window: window, view: view, vm: view.viewModel }
        testControl.setServerBootState(screen.vm, "connected", "")
        testControl.advance(1.3)
        screen.vm.isShowingDisplayNamePrompt = false
        screen.vm.privacy.isShowingSettingsSheet = true
        verify(find(screen, "privacySheet").visible)
        waitForRendering(window.contentItem)
        return screen
    }

    function find(screen, name) {
        const item = findChild(screen.window.contentItem, name)
        verify(item !== null, name)
        return item
    }

    // Scrolls the sheet until the item is in view, for a click on it.
    function reveal(screen, item) {
        const flick = find(screen, "privacyScrollView").contentItem
        const at = item.mapToItem(flick.contentItem, 0, 0)
        flick.contentY = Math.max(0, Math.min(at.y - 20, flick.contentHeight - flick.height))
        waitForRendering(screen.window.contentItem)
        return item
    }

    // Rows rebuilt by a change are laid out before the next click lands.
    function click(screen, item) {
        waitForRendering(screen.window.contentItem)
        mouseClick(item)
    }

    function save(screen, name) {
        if (screenshotDirectory.length === 0) return
        waitForRendering(screen.window.contentItem)
        grabImage(screen.window.contentItem).save(screenshotDirectory + "/" + name + ".png")
    }

    function test_theSheetShowsTheChoicesAndEveryChangeTakesEffectAtOnce() {
        const screen = openSheet()
        const sheet = find(screen, "profilePrivacySettingsView")
        compare(find(screen, "privacySheetTitle").text, "Privacy & Player Safety")
        compare(find(screen, "privacySheetCloseButton").text, "Done")
        compare(find(screen, "identitySectionTitle").text, "Identity & Name Privacy")
        compare(find(screen, "blockedPlayersSectionTitle").text, "Blocked Players & Community Safety")

        // Allies Only by default: an alias of four digits.
        verify(find(screen, "usernameMode-alliesOnly").selected)
        verify(/^Player #[0-9]{4}$/.test(find(screen, "aliasPreviewName").text), find(screen, "aliasPreviewName").text)
        const alias = find(screen, "aliasPreviewName").text
        compare(find(screen, "fairPlayBadge0").text, "<= 35 km/h")
        compare(find(screen, "fairPlayBadge1").text, "15m Buffer")
        compare(find(screen, "fairPlayBadge2").text, "0 Zones")
        verify(find(screen, "noBlockedPlayersRow").visible)
        compare(find(screen, "noBlockedPlayersText").text, "No blocked players. Your shard experience is clear.")
        verify(find(screen, "strideBroadcastInfoBox").visible)
        save(screen, "privacy-sheet")

        const haptics = () => testControl.genericHaptics(screen.vm)
        const before = haptics()
        click(screen, find(screen, "usernameMode-public"))
        compare(screen.vm.statusBanner, "Privacy Mode updated: Public")
        compare(find(screen, "aliasPreviewName").text, "Tester")
        compare(find(screen, "usernameModeExplanation").text,
                "Your real display name is visible to everyone on the map and leaderboard.")
        click(screen, find(screen, "usernameMode-anonymous"))
        compare(find(screen, "aliasPreviewName").text, alias)
        compare(find(screen, "usernameModeExplanation").text,
                "Your name is masked with an anonymized alias for all other players.")
        compare(haptics(), before + 2)

        // The walk delay off hides the lock box.
        click(screen, find(screen, "delayStrideBroadcastSwitch"))
        verify(!find(screen, "strideBroadcastInfoBox").visible)
        compare(screen.vm.statusBanner, "Delayed Stride Broadcast OFF: Live steps broadcast in real-time.")
        click(screen, find(screen, "delayStrideBroadcastSwitch"))
        verify(find(screen, "strideBroadcastInfoBox").visible)
        compare(screen.vm.statusBanner, "Delayed Stride Broadcast ON: Walks are private until ended.")

        // Alerts: off asks nothing; on asks for permission every time.
        // Each change rebuilds the rows: look the switch up again every time.
        const trade = () => find(screen, "alertSwitch-tradeOffer")
        reveal(screen, trade())
        compare(find(screen, "alertSwitch-tradeOfferTitle").text, "Diplomatic Trade Offers 🤝")
        const questions = profileScenes.authorisationQuestions()
        click(screen, trade())
        verify(!trade().checked)
        wait(50)
        compare(profileScenes.authorisationQuestions(), questions)
        click(screen, trade())
        verify(trade().checked)
        tryVerify(() => profileScenes.authorisationQuestions() === questions + 1)
        click(screen, trade())
        click(screen, trade())
        tryVerify(() => profileScenes.authorisationQuestions() === questions + 2)
        compare(haptics(), before + 8)

        click(screen, find(screen, "privacySheetCloseButton"))
        verify(!screen.vm.privacy.isShowingSettingsSheet)
        compare(haptics(), before + 9)
    }

    function test_unblockingRemovesItsRowAndTheDarkThemeIsForced() {
        const screen = openSheet()
        profileScenes.blockPlayer(screen.vm, "player-7f3a")
        profileScenes.blockPlayer(screen.vm, "player-01bc")
        verify(!find(screen, "noBlockedPlayersRow").visible)
        verify(find(screen, "blockedPlayer-player-7f3a").visible)
        verify(find(screen, "blockedPlayer-player-01bc").visible)
        screen.vm.themeMode = "Dark"
        verify(find(screen, "profilePrivacySettingsView").presenter.isDark)
        reveal(screen, find(screen, "blockedPlayersSection"))
        save(screen, "privacy-sheet-blocked-players")

        click(screen, reveal(screen, find(screen, "unblockButton-player-7f3a")))
        compare(screen.vm.statusBanner, "Unblocked player: player-7f3a")
        tryVerify(() => findChild(screen.window.contentItem, "blockedPlayer-player-7f3a") === null)
        verify(find(screen, "blockedPlayer-player-01bc").visible)
        screen.vm.themeMode = "Light"
        verify(!find(screen, "profilePrivacySettingsView").presenter.isDark)
        screen.vm.themeMode = "System"
    }
}
