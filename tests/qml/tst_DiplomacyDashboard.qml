import QtQuick
import QtQuick.Window
import QtTest
import Tessavo

TestCase {
    id: testCase
    name: "DiplomacyDashboard"
    when: windowShown

    Component {
        id: dashboardComponent
        Window {
            width: 560
            height: 1500
            visible: true
            color: TessavoPalette.canvasBackground
            property alias content: content
            property GameViewModel viewModel: GameViewModel {}
            DiplomacyDashboardContent {
                id: content
                anchors.fill: parent
                diplomacy: viewModel.diplomacy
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

    // The dashboard over a world in play with one neighbour beside the player's border tile.
    function openDashboard() {
        testControl.setSavedWorldInPlay(true)
        const window = createTemporaryObject(dashboardComponent, testCase)
        verify(window !== null)
        testControl.addDiplomacyNeighbor(window.viewModel)
        waitForRendering(window.contentItem)
        return window.contentItem
    }

    function find(root, name) {
        const item = findChild(root, name)
        verify(item !== null, name)
        return item
    }

    function save(item, name) {
        waitForRendering(item)
        if (screenshotDirectory.length === 0) return
        grabImage(item).save(screenshotDirectory + "/" + name + ".png")
    }

    function test_overviewAndTheNeighboursCard() {
        const root = openDashboard()
        compare(find(root, "overviewNeighbors").text, "1 Neighbors")
        compare(find(root, "statTrust").Accessible.name, "Trust ⚖️0")
        // The four statistics share the row equally, each title whole on its line.
        const share = find(root, "statTradeRoutes").width
        for (const name of ["statTradeRoutes", "statAllies", "statAtWar", "statTrust"]) {
            const stat = find(root, name)
            verify(Math.abs(stat.width - share) <= 1, name + " is " + stat.width + " wide, not " + share)
            verify(!findChild(stat, "statTitle").truncated, name + " cuts its title: " + stat.width + " " + findChild(stat, "statTitle").width + " " + findChild(stat, "statTitle").implicitWidth)
        }
        const card = find(root, "factionCard_player-rival")
        compare(findChild(card, "factionName").text, "Rival Realm")
        compare(findChild(card, "relationPill").text, "NEUTRAL")
        compare(findChild(card, "factionAvatarEmoji").text, "⚖️")
        compare(findChild(card, "hexChip").value, "2 Hexes")
        verify(!findChild(card, "routeChip").visible)
        verify(!findChild(card, "warNotice").visible)
        for (const [name, title] of [["declareWarButton_player-rival", "Declare War ⚔️"],
                                     ["makeAllyButton_player-rival", "Make Ally 🛡️"],
                                     ["sendHXButton_player-rival", "Send HX"],
                                     ["tradeRouteButton_player-rival", "Trade Route"],
                                     ["tradeTileButton_player-rival", "Trade Tile"]]) {
            compare(find(root, name).Accessible.name, title)
        }
        verify(find(root, "noTradeRoutesCard").visible)
        verify(!find(root, "pendingTradesSection").visible)
        verify(!find(root, "diplomacyFeedbackBanner").visible)
        save(root, "diplomacy-dashboard")
    }

    function test_warIsDeclaredOnlyAfterConfirmation() {
        const root = openDashboard()
        const dialog = find(root, "dashboardWarConfirmation")
        mouseClick(find(root, "declareWarButton_player-rival"))
        verify(dialog.visible)
        compare(find(root, "dashboardWarMessage").text,
                "Are you sure you want to declare war on Rival Realm? Any alliances or trade routes will be severed immediately.")
        save(root, "diplomacy-war-confirmation")
        mouseClick(find(root, "dashboardWarCancelButton"))
        verify(!dialog.visible)
        compare(find(root, "relationPill").text, "NEUTRAL")

        mouseClick(find(root, "declareWarButton_player-rival"))
        mouseClick(find(root, "dashboardDeclareWarButton"))
        verify(!dialog.visible)
        compare(find(root, "relationPill").text, "AT WAR")
        verify(find(root, "warNotice").visible)
        compare(findChild(root, "sendHXButton_player-rival"), null)
        const banner = find(root, "diplomacyFeedbackBanner")
        verify(banner.visible)
        compare(find(root, "diplomacyFeedbackText").text,
                "⚔️ War declared against Rival Realm. Attacks are now authorized.")
        compare(find(root, "statAtWar").Accessible.name, "At War 1")
        save(root, "diplomacy-at-war")

        // The line goes 3.5 s later.
        testControl.advance(3.4)
        verify(banner.visible)
        testControl.advance(0.2)
        verify(!banner.visible)
    }

    function test_sendingReserveHX() {
        const root = openDashboard()
        mouseClick(find(root, "sendHXButton_player-rival"))
        compare(find(root, "sendHXButton_player-rival").text, "Close")
        const drawer = find(root, "hxDrawer")
        compare(find(drawer, "hxAmountText").text, "Amount: ⬡2 HX")
        mouseClick(find(drawer, "hxChip_3"))
        compare(find(drawer, "hxAmountText").text, "Amount: ⬡3 HX")
        mouseClick(find(drawer, "hxStepperIncrement"))
        compare(find(drawer, "hxAmountText").text, "Amount: ⬡4 HX")
        const send = find(drawer, "hxSendButton")
        compare(send.text, "Send ⬡4 HX to Rival Realm")
        save(root, "diplomacy-hx-drawer")

        // Another drawer closes this one.
        mouseClick(find(root, "tradeRouteButton_player-rival"))
        compare(findChild(root, "hxDrawer"), null)
        compare(find(root, "sendHXButton_player-rival").text, "Send HX")
        mouseClick(find(root, "sendHXButton_player-rival"))
        mouseClick(find(root, "hxSendButton"))
        compare(find(root, "diplomacyFeedbackText").text, "🤝 Sent ⬡4 Reserve HX to Rival Realm.")
        compare(findChild(root, "hxDrawer"), null)
    }

    function test_openingACaravanRoute() {
        const root = openDashboard()
        mouseClick(find(root, "tradeRouteButton_player-rival"))
        compare(find(root, "routeDrawerText").text,
                "Links your Home Base or Market directly to Rival Realm with a 3D supply caravan, granting both factions +1 Reserve HX/m while peace holds.")
        save(root, "diplomacy-route-drawer")
        mouseClick(find(root, "openRouteButton"))
        compare(find(root, "diplomacyFeedbackText").text, "🚆 Caravan trade route opened with Rival Realm (+1 HX/m)!")
        compare(findChild(root, "routeDrawer"), null)
        verify(!find(root, "noTradeRoutesCard").visible)
        compare(find(root, "tradeRouteButton_player-rival").text, "Edit Route")
        compare(find(root, "routeTitle").text, "Route to Rival Realm")
        compare(find(root, "routeBadge").text, "+1 HX/turn")
        verify(find(root, "routeChip").visible)
        compare(find(root, "statTradeRoutes").Accessible.name, "Trade Routes 1")
        save(root, "diplomacy-route-opened")
    }

    function test_tradingABorderTile() {
        const root = openDashboard()
        mouseClick(find(root, "tradeTileButton_player-rival"))
        const drawer = find(root, "tileTradeDrawer")
        compare(find(drawer, "borderHexCount").text, "1 Border Hexes")
        verify(find(drawer, "tileTradePreviewText").text.startsWith("Transfer "))
        const propose = find(drawer, "proposeTileTradeButton")
        compare(propose.text, "Propose Tile Transfer 📜")
        mouseClick(find(drawer, "requestTile_2_0"))
        verify(find(drawer, "tileTradePreviewText").text.startsWith("Swap "))
        compare(propose.text, "Propose Tile Swap 📜")
        save(root, "diplomacy-tile-drawer")
        mouseClick(find(drawer, "giftCard"))
        compare(propose.text, "Propose Tile Transfer 📜")
        mouseClick(find(drawer, "requestTile_2_0"))

        mouseClick(propose)
        compare(find(root, "diplomacyFeedbackText").text, "📜 Proposed border hex trade (Hex(1, 0)) to Rival Realm.")
        compare(findChild(root, "tileTradeDrawer"), null)
        const section = find(root, "pendingTradesSection")
        verify(section.visible)
        compare(find(section, "pendingTradeTitle").text, "Sent Offer to Rival Realm")
        compare(find(section, "pendingTradeDetail").text, "Offered: ⬡Hex(1, 0) ↔ Requested: ⬡Hex(2, 0)")
        save(root, "diplomacy-pending-trade")
        const offers = find(root, "diplomacyDashboardContent").presenter.pendingTileTrades
        compare(offers.length, 1)
        mouseClick(find(section, "cancelTradeButton_" + offers[0].id))
        verify(!section.visible)
    }

    function test_theSheetOnTheMainScreen() {
        testControl.setSavedWorldInPlay(true)
        const window = createTemporaryObject(mainComponent, testCase, { width: 1280, height: 900 })
        verify(window !== null)
        const view = findChild(window.contentItem, "mainGameView")
        testControl.setServerBootState(view.viewModel, "connected", "")
        testControl.advance(1.3)
        view.viewModel.isShowingDisplayNamePrompt = false
        testControl.addDiplomacyNeighbor(view.viewModel)
        view.viewModel.diplomacy.isShowingDiplomacySheet = true
        const sheet = findChild(window.contentItem, "diplomacySheet")
        verify(sheet.visible)
        compare(findChild(window.contentItem, "diplomacySheetTitle").text, "Diplomacy & Trade")
        verify(findChild(window.contentItem, "factionCard_player-rival") !== null)
        save(window.contentItem, "diplomacy-sheet")
        const done = findChild(window.contentItem, "diplomacySheetCloseButton")
        compare(done.text, "Done")
        mouseClick(done)
        verify(!view.viewModel.diplomacy.isShowingDiplomacySheet)
        verify(!sheet.visible)
    }
}
