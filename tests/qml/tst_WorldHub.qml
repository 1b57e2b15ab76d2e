import QtQuick
import QtTest
import Tessavo

TestCase {
    id: testCase
    name: "WorldHub"
    when: windowShown
    visible: true
    width: 560
    height: 900

    // The sheet as the main screen presents it: built anew while its flag is up.
    Component {
        id: hostComponent
        Rectangle {
            width: 560
            height: 900
            color: TessavoPalette.canvasBackground
            property alias loader: loader
            readonly property GameViewModel viewModel: GameViewModel {}
            Loader {
                id: loader
                anchors.fill: parent
                anchors.margins: 16
                anchors.topMargin: 52
                active: parent.viewModel.worldHub.isShowingRegionSheet
                sourceComponent: RegionDashboardSheet { viewModel: loader.parent.viewModel }
            }
        }
    }

    Component {
        id: mainComponent
        Main { visible: true }
    }

    function initTestCase() { testControl.setMotionEnabled(false) }
    function cleanupTestCase() { testControl.setMotionEnabled(true) }
    function cleanup() {
        testControl.setSavedWorldInPlay(false)
        testControl.forgetSavedInbox()
    }

    function openHub() {
        testControl.setSavedWorldInPlay(true)
        testControl.forgetSavedInbox()
        const host = createTemporaryObject(hostComponent, testCase)
        verify(host !== null)
        host.viewModel.isShowingDisplayNamePrompt = false
        host.viewModel.worldHub.selectedDashboardTab = "players"
        host.viewModel.worldHub.isShowingRegionSheet = true
        waitForRendering(host)
        return host
    }

    function find(host, name) {
        const item = findChild(host, name)
        verify(item !== null, name)
        return item
    }

    function save(host, name) {
        waitForRendering(host)
        if (screenshotDirectory.length === 0) return
        grabImage(host).save(screenshotDirectory + "/" + name + ".png")
    }

    function badgeOf(button) { return findChild(button, "badge") }

    // Scrolls the World section to its end, where the footer and the danger zone are.
    function scrollToEnd(host) {
        const scroll = find(host, "worldScroll")
        waitForRendering(host)
        scroll.contentY = Math.max(0, scroll.contentHeight - scroll.height)
        waitForRendering(host)
    }

    // On the main screen the hub hides the map: its margins and its Inbox show the canvas, not what lies behind.
    function test_theHubOverTheMapIsOpaque() {
        testControl.setSavedWorldInPlay(true)
        testControl.forgetSavedInbox()
        const window = createTemporaryObject(mainComponent, testCase, { width: 1280, height: 800 })
        verify(window !== null)
        const view = findChild(window.contentItem, "mainGameView")
        testControl.setServerBootState(view.viewModel, "connected", "")
        testControl.advance(1.3)
        view.viewModel.isShowingDisplayNamePrompt = false
        view.viewModel.worldHub.isShowingRegionSheet = true
        waitForRendering(window.contentItem)
        mouseClick(find(window.contentItem, "hubSectionInbox"))
        verify(find(window.contentItem, "inboxEmptyState").visible)
        waitForRendering(window.contentItem)
        const image = grabImage(window.contentItem)
        const sheet = find(window.contentItem, "regionDashboardSheet")
        const empty = find(window.contentItem, "inboxEmptyState")
        const points = [[sheet, -8, sheet.height / 2], [sheet, sheet.width + 8, sheet.height / 2],
                        [sheet, sheet.width / 2, sheet.height + 8], [empty, -30, empty.height / 2]]
        for (const [item, x, y] of points) {
            const at = item.mapToItem(window.contentItem, x, y)
            const color = image.pixel(Math.round(at.x), Math.round(at.y))
            const canvas = TessavoPalette.canvasBackground
            // The grabbed pixel carries 8 bits a channel.
            verify(Math.abs(color.r - canvas.r) < 0.01 && Math.abs(color.g - canvas.g) < 0.01
                   && Math.abs(color.b - canvas.b) < 0.01, color + " at " + at + " is not the canvas")
        }
        save(window.contentItem, "hub-inbox-over-the-map")
    }

    function test_sectionsTabsBadgesAndAFreshSectionPerPresentation() {
        const host = openHub()
        const vm = host.viewModel
        compare(find(host, "worldHubTitle").text, "World Hub")
        const world = find(host, "hubSectionWorld")
        compare(world.Accessible.name, "World")
        verify(badgeOf(world).visible)
        compare(badgeOf(world).text, "1")
        verify(!badgeOf(find(host, "hubSectionInbox")).visible)
        compare(badgeOf(find(host, "worldTabplayers")).text, "1")
        verify(find(host, "playersCard").visible)
        save(host, "hub-players")

        testControl.fillInbox(vm)
        compare(badgeOf(find(host, "hubSectionInbox")).text, "3")

        mouseClick(find(host, "worldTabmyRegion"))
        compare(vm.worldHub.selectedDashboardTab, "myRegion")
        verify(find(host, "economyCard").visible)
        verify(!find(host, "bookmarksCard").visible)
        compare(find(host, "versionFooter").text, "Tessavo v0.4.0 (Beta build 177 • 2026-12-04 08:30)")
        save(host, "hub-my-region")

        // The section buttons are rebuilt with every badge change: let the row lay them out first.
        waitForRendering(host)
        mouseClick(find(host, "hubSectionDiplomacy"))
        verify(findChild(host, "diplomacyDashboardSheet") !== null)
        tryVerify(() => findChild(host, "worldSubTabBar") === null, 2000)

        // Closed and opened again: the World section, on the tab the view model kept.
        vm.worldHub.isShowingRegionSheet = false
        vm.worldHub.isShowingRegionSheet = true
        tryVerify(() => findChild(host, "worldSubTabBar") !== null, 2000)
        tryVerify(() => findChild(host, "diplomacyDashboardSheet") === null, 2000)
        compare(vm.worldHub.selectedDashboardTab, "myRegion")
    }

    function test_worldFeedFillsFromTheBackendAndFliesToAnEvent() {
        const host = openHub()
        const vm = host.viewModel
        testControl.publishShardEvent(vm, "Bravo claimed a wild hex", true)
        testControl.publishShardEvent(vm, "Shard turn advanced", false)
        mouseClick(find(host, "worldTabshardFeed"))
        compare(vm.worldHub.selectedDashboardTab, "shardFeed")
        tryVerify(() => findChild(host, "feedRow1") !== null, 3000)
        const rows = [find(host, "feedRow0"), find(host, "feedRow1")]
        const messages = rows.map(r => findChild(r, "feedMessage").text).sort()
        compare(messages, ["Bravo claimed a wild hex", "Shard turn advanced"])
        verify(/^shard:-?\d+:-?\d+ • \d\d:\d\d:\d\d$/.test(findChild(rows[0], "feedMeta").text),
               findChild(rows[0], "feedMeta").text)
        verify(!find(host, "feedEmptyText").visible)
        save(host, "hub-world-feed")

        const withHex = findChild(rows[0], "feedFlyButton").visible ? rows[0] : rows[1]
        const without = withHex === rows[0] ? rows[1] : rows[0]
        verify(!findChild(without, "feedFlyButton").visible)
        mouseClick(findChild(withHex, "feedFlyButton"))
        verify(!vm.worldHub.isShowingRegionSheet)
        verify(vm.selection.selectedCoordinate !== null && vm.selection.selectedCoordinate !== undefined)
    }

    function test_playersListShowsPresenceAndJumpsToTheOwnBase() {
        const host = openHub()
        const vm = host.viewModel
        testControl.addHumanPlayer(vm, "p-alpha", "Alpha", 180, "neutral")
        testControl.addHumanPlayer(vm, "p-bravo", "Bravo", 181, "hostile")
        testControl.addHumanPlayer(vm, "p-charlie", "charlie", -1, "coalitionAlly")
        waitForRendering(host)
        compare(findChild(find(host, "playersOnlinePill"), "pillText").text, "2 Online")

        const names = [0, 1, 2, 3].map(i => findChild(find(host, "playerRow" + i), "playerName").text)
        compare(names.slice(1), ["Alpha", "Bravo", "charlie"])
        const local = find(host, "playerRow0")
        compare(findChild(findChild(local, "relationPill"), "pillText").text, "YOU")
        compare(findChild(local, "presenceMark").text, "Online")
        compare(findChild(find(host, "playerRow1"), "presenceMark").text, "Online")
        const bravo = find(host, "playerRow2")
        compare(findChild(bravo, "presenceMark").text, "Offline")
        compare(findChild(findChild(bravo, "relationPill"), "pillText").text, "⚔️ At War")
        compare(Qt.colorEqual(findChild(bravo, "factionDot").color, "#E63946"), true)
        compare(findChild(find(host, "playerRow3"), "presenceMark").text, "Offline")
        save(host, "hub-players-list")

        // The local base is jumpable; the jump closes the sheet.
        const jump = findChild(local, "jumpButtonCompact").visible ? findChild(local, "jumpButtonCompact")
                                                                   : findChild(local, "jumpButtonFull")
        verify(jump.visible)
        mouseClick(jump)
        verify(!vm.worldHub.isShowingRegionSheet)
        compare(vm.selection.selectedCoordinate.q, 0)
        compare(vm.selection.selectedCoordinate.r, 0)
    }

    function test_sevenFooterTapsUnlockTheDangerZoneAndItsDialogsAsk() {
        const host = openHub()
        const vm = host.viewModel
        mouseClick(find(host, "worldTabmyRegion"))
        const footer = find(host, "versionFooter")
        scrollToEnd(host)
        for (let i = 0; i < 6; ++i) mouseClick(footer)
        verify(!vm.isDeveloperModeUnlocked)
        verify(!find(host, "dangerZone").visible)
        mouseClick(footer)
        verify(vm.isDeveloperModeUnlocked)
        compare(vm.statusBanner, "🛠 Developer mode unlocked")
        verify(find(host, "dangerZone").visible)

        scrollToEnd(host)
        mouseClick(find(host, "clearPlayerDataButton"))
        const dialog = find(host, "clearPlayerConfirmation")
        verify(dialog.visible)
        compare(find(host, "clearPlayerConfirmationTitle").text, "Clear Player Data?")
        compare(find(host, "clearPlayerConfirmationMessage").text,
                "Resets your device as if freshly installed and clears your backend player identity and territory while keeping other players intact.")
        save(host, "hub-clear-player-dialog")
        mouseClick(find(host, "clearPlayerConfirmationCancelButton"))
        verify(!dialog.visible)
        verify(vm.worldHub.isShowingRegionSheet)

        mouseClick(find(host, "resetServerButton"))
        verify(find(host, "resetServerConfirmation").visible)
        compare(find(host, "resetServerConfirmationConfirmButton").text, "Reset Server (All Players)")
        mouseClick(find(host, "resetServerConfirmationConfirmButton"))
        verify(!vm.worldHub.isShowingRegionSheet)
        compare(vm.statusBanner, "Resetting global server world...")
    }

    function test_doneHasTheHapticAndClosesTheSheet() {
        const host = openHub()
        const vm = host.viewModel
        const before = testControl.genericHaptics(vm)
        host.loader.item.done()
        compare(testControl.genericHaptics(vm), before + 1)
        verify(!vm.worldHub.isShowingRegionSheet)
    }
}
