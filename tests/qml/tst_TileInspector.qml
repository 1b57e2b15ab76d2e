import QtQuick
import QtTest
import Tessavo

// The tile inspector card over a world in play: the bar for each kind of tile, stacking by tap and hold, the
// swipe, closing, and the Re-Pick Base confirmation. Each bar is saved as a screenshot.
TestCase {
    id: testCase
    name: "TileInspector"
    visible: true  // hosts below take input and report visibility only when shown
    when: windowShown
    width: 460
    height: 420

    readonly property string local: "player-local"
    readonly property string rival: "ai-iron-pact"

    Component {
        id: hostComponent
        Rectangle {
            width: 460
            height: 420
            color: TessavoPalette.canvasBackground
            property alias vm: vm
            property alias card: card
            GameViewModel { id: vm }
            CompactTileStatusPill {
                id: card
                viewModel: vm
                x: 10
                width: parent.width - 20
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 12
            }
        }
    }

    Component {
        id: mainComponent
        Main { visible: true }
    }

    function initTestCase() { testControl.setMotionEnabled(false) }
    function cleanupTestCase() { testControl.setMotionEnabled(true) }
    function cleanup() { testControl.setSavedWorldInPlay(false) }

    // Own home base (0, 0) with 5 HX, own (1, 0) with 4 beside the rival's (2, 0); the rival's home at (3, 0).
    function openWorld() {
        testControl.setSavedWorldInPlay(true)
        const host = createTemporaryObject(hostComponent, testCase)
        verify(host !== null)
        testControl.setInspectorTile(host.vm, 0, 0, local, 5)
        testControl.setInspectorTile(host.vm, 1, 0, local, 4)
        testControl.setInspectorTile(host.vm, 2, 0, rival, 2)
        testControl.setInspectorTile(host.vm, 3, 0, rival, 3)
        return host
    }

    function find(root, name) {
        const item = findChild(root, name)
        verify(item !== null, name)
        return item
    }

    function barTitles(host) {
        const titles = []
        for (let i = 0; i < 2; ++i) {
            const slot = find(host.card, "inspectorActionSlot" + i)
            if (!slot.visible || !slot.item) continue
            titles.push(findChild(slot.item, "dockTitle").text)
        }
        return titles
    }

    function save(item, name) {
        waitForRendering(item)
        if (screenshotDirectory.length === 0) return
        grabImage(item).save(screenshotDirectory + "/inspector-" + name + ".png")
    }

    function test_barsForEachKindOfTile_data() {
        return [
            { tag: "owned", q: 1, r: 0, relation: "", titles: ["Build", "Stack"] },
            { tag: "owned-home", q: 0, r: 0, relation: "", titles: ["Build", "Stack"] },
            { tag: "wild-two-sources", q: 1, r: -1, relation: "", titles: ["Source", "Claim 4 HX"] },
            { tag: "wild-far", q: -3, r: 0, relation: "", titles: [] },
            { tag: "rival-hostile", q: 2, r: 0, relation: "hostile", titles: ["Stack", "Attack (3)"] },
            { tag: "rival-neutral", q: 2, r: 0, relation: "neutral", titles: ["Stack", "Declare War"] },
            { tag: "rival-pact", q: 2, r: 0, relation: "pact", titles: ["Diplomacy"] },
            { tag: "rival-coalition", q: 2, r: 0, relation: "coalitionAlly", titles: ["Stack Ally"] },
            { tag: "rival-not-adjacent", q: 3, r: 0, relation: "hostile", titles: ["Diplomacy"] },
        ]
    }

    function test_barsForEachKindOfTile(data) {
        const host = openWorld()
        if (data.relation !== "") testControl.setInspectorRelation(host.vm, rival, data.relation)
        host.vm.selection.selectTile(data.q, data.r)
        waitForRendering(host)
        compare(barTitles(host), data.titles)
        compare(find(host.card, "inspectorActionBar").visible, data.titles.length > 0)
        verify(find(host.card, "inspectorTitle").text.length > 0)
        save(host, "bar-" + data.tag)
    }

    function test_headerOfAnOwnTile() {
        const host = openWorld()
        host.vm.selection.selectTile(1, 0)
        compare(find(host.card, "inspectorBadge").text, "YOURS")
        compare(findChild(find(host.card, "inspectorChip0"), "chipValue").text, "4/10 HX")
        compare(find(host.card, "inspectorChip1").Accessible.name.indexOf("Defense "), 0)
        compare(find(host.card, "inspectorIncome").text, "+0.5/m")
        verify(!find(host.card, "inspectorStatusStrip").visible)
        compare(find(host.card, "inspectorCloseButton").Accessible.name, "Close Tile Inspector")
    }

    function test_tapAndHoldStack() {
        const host = openWorld()
        testControl.grantReserveHX(host.vm, 10)
        host.vm.selection.selectTile(1, 0)
        waitForRendering(host)
        const stack = find(host.card, "dock_stack")
        // The chips are redrawn with every change: look the value up each time.
        const value = function() { return findChild(find(host.card, "inspectorChip0"), "chipValue").text }
        // A tap: one HX.
        mouseClick(stack)
        tryVerify(function() { return value() === "5/10 HX" })
        // A hold of 0.9 s: steps at 0.28, 0.44, 0.6 and 0.76 s; the button stays through every redraw.
        mousePress(stack)
        testControl.advance(0.9)
        compare(value(), "9/10 HX")
        verify(find(host.card, "dock_stack") === stack)
        mouseRelease(stack)
        testControl.advance(0.5)
        compare(value(), "9/10 HX")
        // Full: the Stack button gives way to the Max HX pill.
        mouseClick(stack)
        tryVerify(function() { return value() === "10/10 HX" })
        compare(barTitles(host), ["Build", "Max HX (10)"])
        save(host, "bar-owned-full")
    }

    function test_attackFromTheRivalBar() {
        const host = openWorld()
        testControl.setInspectorRelation(host.vm, rival, "hostile")
        host.vm.selection.selectTile(2, 0)
        compare(find(host.card, "inspectorStatusText").text.indexOf("From "), 0)
        verify(find(host.card, "inspectorOddsChip").visible)
        mouseClick(find(host.card, "dock_attack"))
        verify(host.vm.statusBanner.length > 0 || host.vm.errorBanner.length > 0)
    }

    function test_declareWarAsksTheMainScreen() {
        const host = openWorld()
        testControl.setInspectorRelation(host.vm, rival, "neutral")
        host.vm.selection.selectTile(2, 0)
        mouseClick(find(host.card, "dock_declareWar"))
        verify(host.vm.diplomacy.isShowingDeclareWarConfirmation)
        compare(host.vm.diplomacy.pendingWarDeclarationFactionID, rival)
    }

    function test_swipeExpandsCollapsesAndCloses() {
        const host = openWorld()
        host.vm.selection.selectTile(1, 0)
        waitForRendering(host)
        const box = find(host.card, "inspectorInfoBox")
        const drawer = find(host.card, "inspectorDrawerSlot")
        // Drags are given in the host's frame: the box follows the pointer, so its own frame moves under it.
        const swipe = function(dy) {
            waitForRendering(host)
            const from = box.mapToItem(host, box.width / 2, 20)
            mouseDrag(host, from.x, from.y, 0, dy)
        }
        verify(!drawer.visible)
        // Up by 100: the card expands.
        swipe(-100)
        tryCompare(host.card.presenter, "isExpanded", true)
        verify(drawer.visible)
        verify(find(host.card, "inspectorDrawerDivider").visible)
        compare(barTitles(host), ["Hide Build", "Stack"])
        save(host, "expanded")
        // Down by 80 while expanded, from the top of the grown card: it collapses.
        swipe(80)
        tryCompare(host.card.presenter, "isExpanded", false)
        verify(host.vm.selection.selectedCoordinate !== undefined)
        // The chevron and the grab handle toggle it too.
        mouseClick(find(host.card, "inspectorExpandButton"))
        verify(host.card.presenter.isExpanded)
        compare(find(host.card, "inspectorExpandButton").Accessible.name, "Collapse Tile Details")
        mouseClick(find(host.card, "inspectorGrabHandle"))
        verify(!host.card.presenter.isExpanded)
        // Another tile collapses an expanded card.
        mouseClick(find(host.card, "inspectorExpandButton"))
        host.vm.selection.selectTile(0, 0)
        verify(!host.card.presenter.isExpanded)
        // Down by 150: the inspector closes.
        swipe(150)
        tryVerify(function() { return host.vm.selection.selectedCoordinate === undefined || host.vm.selection.selectedCoordinate === null })
    }

    function test_closeButtonClearsTheSelection() {
        const host = openWorld()
        host.vm.selection.selectTile(1, 0)
        waitForRendering(host)
        mouseClick(find(host.card, "inspectorCloseButton"))
        verify(host.vm.selection.selectedCoordinate === undefined || host.vm.selection.selectedCoordinate === null)
        verify(!host.card.presenter.hasTile)
    }

    function test_rePickBaseAsksFirst() {
        const host = openWorld()
        testControl.setInspectorTile(host.vm, 0, 0, "", 0)
        testControl.setInspectorTile(host.vm, 1, 0, "", 0)
        host.vm.selection.selectTile(-3, 1)
        compare(barTitles(host), ["Respawn", "Re-Pick Base"])
        compare(find(host.card, "inspectorStatusText").text, "All territory lost — respawn or re-pick your Home Base")
        save(host, "bar-wild-no-territory")

        mouseClick(find(host.card, "dock_rePickBase"))
        const dialog = find(host.card, "rePickBaseConfirmation")
        tryCompare(dialog, "opened", true)
        compare(findChild(dialog.contentItem, "rePickBaseTitle").text, "Re-Pick Home Base?")
        verify(!host.vm.isPlacingHomeBase)
        save(host, "repick-confirmation")
        mouseClick(findChild(dialog.contentItem, "rePickBaseCancelButton"))
        tryCompare(dialog, "visible", false)
        verify(!host.vm.isPlacingHomeBase)

        mouseClick(find(host.card, "dock_rePickBase"))
        tryCompare(dialog, "opened", true)
        mouseClick(findChild(dialog.contentItem, "rePickBaseConfirmButton"))
        tryCompare(host.vm, "isPlacingHomeBase", true)
    }

    function test_theCardInTheMainScreen() {
        testControl.setSavedWorldInPlay(true)
        const window = createTemporaryObject(mainComponent, testCase, { width: 1100, height: 760 })
        verify(window !== null)
        const view = findChild(window.contentItem, "mainGameView")
        const vm = view.viewModel
        testControl.setServerBootState(vm, "connected", "")
        testControl.advance(1.3)
        vm.isShowingDisplayNamePrompt = false
        compare(findChild(window.contentItem, "compactTileStatusPill"), null)
        vm.selection.selectTile(0, 0)
        const card = find(window.contentItem, "compactTileStatusPill")
        verify(card.visible)
        compare(find(card, "inspectorTitle").text, "Home Base")
        waitForRendering(window.contentItem)
        if (screenshotDirectory.length > 0)
            grabImage(window.contentItem).save(screenshotDirectory + "/inspector-main-screen.png")
        mouseClick(find(card, "inspectorCloseButton"))
        tryVerify(function() { return findChild(window.contentItem, "compactTileStatusPill") === null })
    }
}
