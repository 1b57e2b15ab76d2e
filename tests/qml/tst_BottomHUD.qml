import QtQuick
import QtTest
import Tessavo

TestCase {
    id: testCase
    name: "BottomHUD"
    when: windowShown

    Component {
        id: mainComponent
        Main { visible: true }
    }

    function initTestCase() { testControl.setMotionEnabled(false) }
    function cleanupTestCase() { testControl.setMotionEnabled(true) }
    function cleanup() { testControl.setSavedWorldInPlay(false) }

    function openScreen(width, height, inPlay) {
        testControl.setSavedWorldInPlay(inPlay)
        const window = createTemporaryObject(mainComponent, testCase, { width: width, height: height })
        verify(window !== null)
        const view = findChild(window.contentItem, "mainGameView")
        testControl.setServerBootState(view.viewModel, "connected", "")
        testControl.advance(1.3)
        view.viewModel.isShowingDisplayNamePrompt = false
        // A fresh world starts with the first-run flow over the dock; these tests begin past it.
        view.viewModel.onboarding.isShowingFlow = false
        waitForRendering(window.contentItem)
        return { window: window, view: view, vm: view.viewModel }
    }

    function find(screen, name) {
        const item = findChild(screen.window.contentItem, name)
        verify(item !== null, name)
        return item
    }

    function save(screen, name) {
        waitForRendering(screen.window.contentItem)
        if (screenshotDirectory.length === 0) return
        grabImage(screen.window.contentItem).save(screenshotDirectory + "/" + name + ".png")
    }

    function test_placementCardBuildsTheBase() {
        const screen = openScreen(1280, 800, false)
        verify(screen.vm.isPlacingHomeBase)
        const card = find(screen, "homeBasePlacementCard")
        verify(card.visible)
        compare(find(screen, "bottomDock").dockCase, "placement")
        verify(["Forest", "Waterway", "Cobblestone", "Beach", "Swamp", "Grassland", "Desert"]
               .indexOf(find(screen, "placementBiomeLabel").text) >= 0)
        compare(find(screen, "placementPreviewTag").text, "PREVIEW")
        verify(!find(screen, "nextMoveButton").visible)
        // Landscape 1280 wide: the dock grows to its upper bound of 440, from the leading edge.
        compare(find(screen, "bottomDock").width, 440)
        save(screen, "bottom-placement-card")

        mouseClick(find(screen, "buildBaseButton"))
        verify(!screen.vm.isPlacingHomeBase)
        verify(!card.visible)
    }

    function test_nextButtonAndTheEmptyDock() {
        const screen = openScreen(1280, 800, true)
        testControl.setTile(screen.vm, 0, 0, 6)
        const next = find(screen, "nextMoveButton")
        const count = screen.vm.selection.availableTacticalMoves.length
        verify(count > 0)
        compare(find(screen, "bottomDock").dockCase, "empty")
        verify(next.visible)
        compare(find(screen, "nextMoveText").text, "Next (" + count + ")")
        compare(next.Accessible.name, "Next Available Move, " + count + " ready")
        // Landscape: on the bottom edge at the trailing side.
        const band = find(screen, "bottomControlsLayer")
        compare(next.mapToItem(band, next.width, 0).x, band.width - 2)
        save(screen, "bottom-next-button")

        mouseClick(next)
        verify(screen.vm.selection.selectedCoordinate !== null && screen.vm.selection.selectedCoordinate !== undefined)
        compare(find(screen, "bottomDock").dockCase, "selection")
        verify(find(screen, "dockInspectorSlot") !== null)

        testControl.enterQuickPour(screen.vm)
        verify(!next.visible)
    }

    function test_portraitPutsTheButtonAboveTheDock() {
        const screen = openScreen(600, 900, true)
        testControl.setTile(screen.vm, 0, 0, 6)
        const next = find(screen, "nextMoveButton")
        const dock = find(screen, "bottomDock")
        verify(next.visible)
        // Portrait: the dock is min(568, 470) wide and centred; the button sits above it at the trailing edge.
        compare(dock.width, 470)
        const band = find(screen, "bottomControlsLayer")
        compare(dock.x, (band.width - 470) / 2)
        verify(next.mapToItem(band, 0, next.height).y <= dock.mapToItem(band, 0, 0).y - 10 + 0.5)
        save(screen, "bottom-portrait")
    }

    function test_theMapAttributionStaysClearOfTheBand_data() {
        return [
            { tag: "landscape, the Next button under it", width: 1280, height: 800 },
            { tag: "narrow, the dock under it", width: 420, height: 800 },
        ]
    }

    function test_theMapAttributionStaysClearOfTheBand(data) {
        const screen = openScreen(data.width, data.height, true)
        testControl.setTile(screen.vm, 0, 0, 6)
        screen.vm.selection.selectTile(0, 0)
        waitForRendering(screen.window.contentItem)
        const attribution = find(screen, "mapAttribution")
        // Tests draw no map tiles, so the attribution is empty: give it the width of "© OpenStreetMap contributors".
        attribution.width = 170
        waitForRendering(screen.window.contentItem)
        const bottom = attribution.mapToItem(screen.window.contentItem, 0, attribution.height).y
        const left = attribution.mapToItem(screen.window.contentItem, 0, 0).x
        let under = 0
        for (const name of ["bottomDock", "nextMoveButton"]) {
            const item = find(screen, name)
            if (!item.visible) continue
            const topLeft = item.mapToItem(screen.window.contentItem, 0, 0)
            if (topLeft.x + item.width <= left) continue
            ++under
            verify(bottom <= topLeft.y, name + " lies under the attribution")
        }
        verify(under > 0)
    }

    function test_strideCardAndStrip() {
        const screen = openScreen(1280, 800, true)
        screen.vm.selection.clearSelection()
        screen.vm.walking.startStride({ q: 0, r: 0 })
        verify(screen.vm.walking.isStrideActive)
        // A walk starts with auto-claim on: the notice, even on the owned home base.
        verify(find(screen, "strideAutoClaimNotice").visible)
        screen.vm.walking.isAutoClaimUnderfootEnabled = false
        const card = find(screen, "strideHUDCard")
        verify(card.visible)
        compare(find(screen, "bottomDock").dockCase, "strideCard")
        verify(!find(screen, "nextMoveButton").visible)
        verify(find(screen, "strideHexes").text.startsWith("👣 "))
        verify(find(screen, "strideUnderfoot").text.startsWith("Underfoot: "))
        // The home base underfoot is owned: no claim line.
        verify(!find(screen, "strideClaimButton").visible)
        verify(!find(screen, "strideAutoClaimNotice").visible)

        // → E onto the wild hex.
        mouseClick(find(screen, "strideStep2"))
        compare(screen.vm.walking.activeStride.currentTile.q, 1)
        compare(screen.vm.walking.activeStride.currentTile.r, 0)
        // The walk may take the hex as it enters it; a wild hex underfoot offers the claim.
        testControl.setTile(screen.vm, 1, 0, 0, "wild")
        const claim = find(screen, "strideClaimButton")
        verify(claim.visible)
        compare(claim.Accessible.name, "Claim Hex Underfoot (-1 ⬡)")
        save(screen, "bottom-stride-card")

        mouseClick(find(screen, "strideCameraToggle"))
        compare(find(screen, "strideCameraTitle").text,
                screen.vm.walking.isCameraFollowingStride ? "Camera: Locked" : "Camera: Free")

        screen.vm.walking.isAutoClaimUnderfootEnabled = true
        verify(find(screen, "strideAutoClaimNotice").visible)
        verify(!claim.visible)
        save(screen, "bottom-stride-autoclaim")

        // A selected hex: the strip over the inspector's slot.
        screen.vm.selection.selectTile(0, 0)
        compare(find(screen, "bottomDock").dockCase, "selection")
        const strip = find(screen, "compactStrideStrip")
        verify(strip.visible)
        verify(find(screen, "compactStrideText").text.startsWith("Stride: "))
        save(screen, "bottom-stride-strip")

        mouseClick(find(screen, "compactStrideEndButton"))
        verify(!screen.vm.walking.isStrideActive)
    }

    function test_dragPreviewPill() {
        const screen = openScreen(1280, 800, true)
        testControl.setTile(screen.vm, 0, 0, 5)
        testControl.setTile(screen.vm, 1, 0, 0, "wild")
        testControl.setDrag(screen.vm, { q: 0, r: 0 }, { q: 1, r: 0 }, 640, 400)
        const pill = find(screen, "dragPreviewPill")
        verify(find(screen, "dragPreviewLayer").visible)
        verify(pill.visible)
        compare(find(screen, "dragPreviewText").text, "Capture • Move ⬡4 HX")
        // 56 points above the pointer.
        const centre = pill.mapToItem(screen.view, pill.width / 2, pill.height / 2)
        compare(Math.round(centre.y), 344)
        save(screen, "drag-pill-capture")

        testControl.setDrag(screen.vm, { q: 0, r: 0 }, null, 640, 400)
        compare(find(screen, "dragPreviewText").text, "Cancel")
        save(screen, "drag-pill-cancel")

        testControl.setDrag(screen.vm, null, null, 640, 400)
        verify(!find(screen, "dragPreviewLayer").visible)
    }
}
