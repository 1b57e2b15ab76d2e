import QtQuick
import QtTest
import Tessavo

// The expanded inspector's drawer and the tile report form, each in a harness of its own over a view model
// in play (home base at (0, 0)); the situations are set up around (10, 0).
TestCase {
    id: testCase
    name: "InspectorDrawer"
    when: windowShown

    Component {
        id: drawerHarness
        Window {
            id: drawerWindow
            width: 900
            height: 340
            visible: true
            color: TessavoPalette.canvasBackground
            property alias vm: vm
            property alias drawer: drawer
            GameViewModel { id: vm }
            InspectorExpandedDrawer {
                id: drawer
                x: 12
                y: 12
                width: drawerWindow.width - 24
                height: drawerWindow.height - 24
                viewModel: vm
            }
        }
    }

    Component {
        id: reportHarness
        Window {
            width: 460
            height: 860
            visible: true
            property alias vm: vm
            property var form: loader.item
            GameViewModel { id: vm }
            // Presented from the view model's flag, as the main screen does.
            Loader {
                id: loader
                anchors.fill: parent
                active: vm.privacy.reportingTileCoordinate !== null && vm.privacy.reportingTileCoordinate !== undefined
                sourceComponent: TileReportModalView {
                    viewModel: vm
                    coordinate: vm.privacy.reportingTileCoordinate
                }
            }
        }
    }

    function initTestCase() { testControl.setMotionEnabled(false) }
    function cleanupTestCase() { testControl.setMotionEnabled(true) }
    function cleanup() { testControl.setSavedWorldInPlay(false) }

    function open(component) {
        testControl.setSavedWorldInPlay(true)
        const harness = createTemporaryObject(component, testCase)
        verify(harness !== null)
        return harness
    }

    function find(root, name) {
        const item = findChild(root.contentItem !== undefined ? root.contentItem : root, name)
        verify(item !== null, name)
        return item
    }

    function sectionIDs(harness) {
        return harness.drawer.presenter.sections.map(section => section.id)
    }

    function save(item, name) {
        if (item.contentItem !== undefined) item = item.contentItem
        waitForRendering(item)
        if (screenshotDirectory.length === 0) return
        grabImage(item).save(screenshotDirectory + "/" + name + ".png")
    }

    function test_blueprintsTurnIntoTheUpgradeTrackAfterABuild() {
        const h = open(drawerHarness)
        inspectorScenes.own(h.vm, 10, 0, 6)
        inspectorScenes.select(h.vm, 10, 0)
        compare(sectionIDs(h), ["blueprint:market", "blueprint:spring", "blueprint:siphon", "blueprint:beam",
                                "blueprint:artillery"])
        const market = find(h, "buildButton:market")
        compare(market.text, "Build Tier 1")
        verify(market.enabled)
        const spring = find(h, "drawerSection:blueprint:spring")
        compare(find(spring, "blueprintStack").text, "Stack 6/6 HX")
        compare(find(spring, "blueprintCost").text, "-5 ⬡")
        save(h, "inspector-drawer-blueprints")

        mouseClick(market)
        compare(h.vm.statusBanner, "Built Market (Tier 1)")
        compare(sectionIDs(h), ["upgradeTrack"])
        const track = find(h, "drawerSection:upgradeTrack")
        compare(find(track, "upgradeHeader").text, "Market T1")
        compare(find(track, "capBadge").text, "Cap 10")
        compare(find(track, "upgradeStackLine").text, "Stack 1/10 HX · -9 HX")
        verify(!find(track, "upgradeButton").enabled)
        verify(!find(track, "maxTierBadge").visible)
        compare(find(track, "shelfCard").width, 226)
        save(h, "inspector-drawer-upgrade-track")

        // A market the player cannot afford: locked.
        inspectorScenes.own(h.vm, 10, 0, 3)
        find(h, "demolishButton").clicked()
        compare(find(h, "buildButton:market").text, "Need 6 HX")
        verify(!find(h, "buildButton:market").enabled)
    }

    function test_rangedCardsAimAndCancelThroughTheMap() {
        const h = open(drawerHarness)
        inspectorScenes.own(h.vm, 10, 0, 5)
        inspectorScenes.structure(h.vm, 10, 0, "Beam", 3)
        inspectorScenes.rival(h.vm, "enemy", 12, 0, 3, "hostile")
        inspectorScenes.select(h.vm, 10, 0)
        compare(sectionIDs(h), ["upgradeTrack", "rangedStrike:directionalBeam", "rangedStrike:directionalBeamExplode"])
        const beam = find(h, "drawerSection:rangedStrike:directionalBeam")
        compare(find(beam, "rangedTitle").text, "⚡️ Beam")
        compare(find(beam, "rangeBadge").text, "R1–4")
        compare(find(beam, "rangedStackLine").text, "Stack -4 ⬡ • Lift & tap target")
        compare(find(beam, "rangedStatusLine").text, "1 valid target in range")

        mouseClick(find(h, "aimButton:directionalBeamExplode"))
        verify(h.vm.interactionStateMachine.isRangedTargetingActive)
        compare(find(h, "aimButton:directionalBeamExplode").text, "Cancel Aim")
        compare(find(h, "aimButton:directionalBeam").text, "Aim Beam")
        const blast = find(h, "drawerSection:rangedStrike:directionalBeamExplode")
        compare(find(blast, "rangedStatusLine").text, "Tap a target tile (1 in range)")
        save(h, "inspector-drawer-ranged-aiming")

        mouseClick(find(h, "aimButton:directionalBeamExplode"))
        verify(!h.vm.interactionStateMachine.isRangedTargetingActive)
        compare(h.vm.selection.activeRangedTargeting, undefined)
        compare(find(h, "aimButton:directionalBeamExplode").text, "Aim Blast Beam")

        // With 1 HX the cards cannot aim.
        inspectorScenes.own(h.vm, 10, 0, 1)
        verify(!find(h, "aimButton:directionalBeam").enabled)
    }

    function test_theSourcePickerMovesTheStrike() {
        const h = open(drawerHarness)
        inspectorScenes.rival(h.vm, "enemy", 10, 0, 2, "hostile")
        inspectorScenes.own(h.vm, 11, 0, 6)
        inspectorScenes.own(h.vm, 9, 0, 3)
        inspectorScenes.select(h.vm, 10, 0)
        compare(sectionIDs(h), ["attackSourcePicker", "attackStrike"])
        compare(find(h, "sourceGridHeading").text, "Attack From (2)")
        verify(find(h, "sourceCell:11,0").Accessible.checked)
        compare(find(h, "strikeButton").text, "Attack (5 HX)")
        compare(find(h, "strikeTitle").text, "Full-Stack Strike")
        save(h, "inspector-drawer-attack")

        mouseClick(find(h, "sourceCell:9,0"))
        verify(find(h, "sourceCell:9,0").Accessible.checked)
        verify(!find(h, "sourceCell:11,0").Accessible.checked)
        compare(find(h, "strikeButton").text, "Attack (2 HX)")
        verify(find(h, "strikeSource").text.startsWith("From "))
        compare(h.vm.selection.committedHXForAttack, 2)

        mouseClick(find(h, "strikeButton"))
        // The attack went out from the chosen tile.
        compare(inspectorScenes.hx(h.vm, 9, 0), 1)
    }

    function test_neutralOwnersAskForWarFirst() {
        const h = open(drawerHarness)
        inspectorScenes.rival(h.vm, "neighbor", 10, 0, 2, "neutral")
        inspectorScenes.own(h.vm, 11, 0, 4)
        inspectorScenes.select(h.vm, 10, 0)
        compare(sectionIDs(h), ["attackStrike"])
        const button = find(h, "strikeButton")
        compare(button.text, "Declare War")
        mouseClick(button)
        verify(h.vm.diplomacy.isShowingDeclareWarConfirmation)
        compare(h.vm.diplomacy.pendingWarDeclarationFactionID, "neighbor")
        compare(inspectorScenes.hx(h.vm, 11, 0), 4)
    }

    function test_lendingAndRecall() {
        const h = open(drawerHarness)
        inspectorScenes.rival(h.vm, "ally", 10, 0, 3, "coalitionAlly")
        inspectorScenes.own(h.vm, 11, 0, 4)
        inspectorScenes.select(h.vm, 10, 0)
        compare(sectionIDs(h), ["allyDefense", "lending"])
        const lending = find(h, "drawerSection:lending")
        compare(find(lending, "relationBadge").text, "Ally")
        compare(find(lending, "relationBadge").emoji, "🛡️")
        verify(find(h, "lendButton:1").visible)
        mouseClick(find(h, "lendButton:2"))
        compare(inspectorScenes.hx(h.vm, 11, 0), 2)
        const row = find(h, "loanRow0")
        compare(row.children[0].text, "⬡2 from Hex(11, 0)")
        compare(find(h, "loanButton0").text, "Recall")
        save(h, "inspector-drawer-lending")

        mouseClick(find(h, "loanButton0"))
        compare(findChild(h.contentItem, "loanRow0"), null)
        compare(inspectorScenes.hx(h.vm, 11, 0), 4)
    }

    function test_landmarkConditionsAllyDefenseAndTradeShelf() {
        const h = open(drawerHarness)
        inspectorScenes.own(h.vm, 10, 0, 3)
        inspectorScenes.landmark(h.vm, 10, 0, "Riverside Green", "Public Park", 2, "A quiet park by the water, a favourite for walks.")
        inspectorScenes.conditions(h.vm, 10, 0, false, 2, 6)
        inspectorScenes.rival(h.vm, "ally", 11, 0, 3, "coalitionAlly")
        inspectorScenes.rival(h.vm, "enemy", 9, 0, 3, "hostile")
        inspectorScenes.select(h.vm, 10, 0)
        const ids = sectionIDs(h)
        compare(ids.slice(0, 3), ["landmark", "conditions", "allyDefense"])
        compare(ids[ids.length - 1], "tradeShelf")

        compare(find(h, "landmarkEmoji").text, "🌳")
        compare(find(h, "landmarkCategory").text, "Public Park")
        compare(find(h, "landmarkBonus").text, "+2 HX")
        compare(find(h, "conditionsTitle").text, "Tile Status")
        compare(find(h, "conditionBadge0").text, "⏳ Neglected (Weathering -1 HX/turn)")
        compare(find(h, "conditionBadge1").text, "Shield · 2t left")
        verify(find(h, "allyDefenseSummary").text.length > 0)
        compare(find(h, "tradeNeighborBadge").text, "1 near")
        save(h, "inspector-drawer-small-sections")

        // The trade shelf is the last card: swipe the shelf to it.
        const shelf = find(h, "drawerShelf")
        shelf.contentX = shelf.contentWidth - shelf.width
        save(h, "inspector-drawer-trade-shelf")
        mouseClick(find(h, "tradeTileButton"))
        verify(h.vm.diplomacy.isShowingDiplomacySheet)
        compare(h.vm.diplomacy.preselectedTileForTrade.q, 10)
        compare(h.vm.diplomacy.preselectedTileForTrade.r, 0)
    }

    function test_theMarchSourceSelectorOnAWildTile() {
        const h = open(drawerHarness)
        inspectorScenes.own(h.vm, 11, 0, 5)
        inspectorScenes.own(h.vm, 9, 0, 3)
        inspectorScenes.select(h.vm, 10, 0)
        compare(sectionIDs(h), ["marchSource"])
        compare(find(h, "sourceGridHeading").text, "March Source (2)")
        verify(find(h, "sourceCell:11,0").Accessible.checked)
        save(h, "inspector-drawer-march-source")
        mouseClick(find(h, "sourceCell:9,0"))
        verify(find(h, "sourceCell:9,0").Accessible.checked)
        compare(h.vm.selection.selectedAttackSource.q, 9)
    }

    function test_theDrawerSettlesOnWholeCards() {
        const h = open(drawerHarness)
        inspectorScenes.own(h.vm, 10, 0, 6)
        inspectorScenes.select(h.vm, 10, 0)
        const shelf = find(h, "drawerShelf")
        tryVerify(() => shelf.contentWidth > shelf.width)
        // A drag that stops part-way into the second card settles on a card's edge, or on the end of the row.
        mouseDrag(shelf, 400, 100, -150, 0)
        tryVerify(() => !shelf.moving)
        const second = find(h, "drawerSection:blueprint:spring")
        const first = find(h, "drawerSection:blueprint:market")
        const end = shelf.contentWidth - shelf.width
        verify(shelf.contentX === first.x || shelf.contentX === Math.min(second.x, end), "contentX " + shelf.contentX)
        verify(shelf.contentX > 0)
    }

    function test_theReportFormSubmitsOnceAndClosesAfterAMoment() {
        const h = open(reportHarness)
        inspectorScenes.rival(h.vm, "ghost", -4, 7, 3, "neutral")
        inspectorScenes.presentReport(h.vm, -4, 7)
        const form = h.form
        verify(form !== null)
        waitForRendering(form)
        compare(find(form, "reportTitle").text, "Report Hex Tile")
        compare(find(form, "reportTileTitle").text, "Tile (-4, 7)")
        compare(find(form, "reportOwnerLine").text, "Owner: ghost Realm")
        verify(find(form, "reason:offensiveContent").Accessible.checked)
        save(form, "inspector-report-form")

        mouseClick(find(form, "reason:unsafePhysicalZone"))
        verify(find(form, "reason:unsafePhysicalZone").Accessible.checked)
        verify(!find(form, "reason:offensiveContent").Accessible.checked)
        const details = find(form, "reportDetailsField")
        details.forceActiveFocus()
        keyClick(Qt.Key_Space)
        keyClick(Qt.Key_O)
        keyClick(Qt.Key_K)
        compare(form.presenter.detailsText, " ok")

        const submit = find(form, "submitReportButton")
        mouseClick(submit)
        compare(find(form, "submitReportTitle").text, "Report Submitted")
        compare(h.vm.statusBanner,
                "Tile Report submitted: Unsafe Physical Area. Thank you for keeping Tessavo safe.")
        compare(inspectorScenes.lastReport(h.vm), "unsafePhysicalZone| ok")
        save(form, "inspector-report-submitted")
        // A second tap while it waits sends nothing.
        mouseClick(submit)
        compare(inspectorScenes.reportCount(h.vm), 1)

        testControl.advance(0.75)
        verify(h.vm.privacy.reportingTileCoordinate !== undefined)
        testControl.advance(0.1)
        compare(h.vm.privacy.reportingTileCoordinate, undefined)
    }

    function test_cancelDiscardsTheFormAndReopeningStartsAfresh() {
        const h = open(reportHarness)
        inspectorScenes.presentReport(h.vm, 3, -1)
        let form = h.form
        waitForRendering(form)
        compare(find(form, "reportOwnerLine").text, "Unclaimed Wild Hex")
        mouseClick(find(form, "reason:harassment"))
        form.presenter.detailsText = "something"
        mouseClick(find(form, "reportCancelButton"))
        compare(h.vm.privacy.reportingTileCoordinate, undefined)
        compare(inspectorScenes.reportCount(h.vm), 0)

        inspectorScenes.presentReport(h.vm, 3, -1)
        form = h.form
        waitForRendering(form)
        verify(find(form, "reason:offensiveContent").Accessible.checked)
        compare(form.presenter.detailsText, "")
        mouseClick(find(form, "submitReportButton"))
        compare(inspectorScenes.lastReport(h.vm), "offensiveContent|")
        compare(h.vm.statusBanner,
                "Tile Report submitted: Offensive Name / Symbol. Thank you for keeping Tessavo safe.")
    }
}
