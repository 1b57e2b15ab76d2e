import QtQuick
import QtTest
import Tessavo

// One player's first session in the program's main window, by mouse and keyboard alone: the first run with its
// display name, the playstyle and a privacy-safe origin, the home base, a stack by holding Stack (a claim needs
// the HX), a claim from the tile inspector, an attack on a raider or computer faction, the world hub and its
// inbox with another player's trade offer answered, a setting changed; then the program quits and starts again
// over the files it saved, and the world, the settings and the inbox with its answered offer are back. Each step
// leaves a screenshot.
TestCase {
    id: testCase
    name: "PlaySession"
    when: windowShown

    Component {
        id: program
        Main {}
    }

    property int shots: 0

    function initTestCase() { session.setMotionEnabled(false) }

    // The program's window, as it stands when its QML has loaded (nothing has run on the event loop yet).
    function open() {
        const window = createTemporaryObject(program, testCase)
        verify(window !== null, "the main window loads")
        // No window manager runs under the X server of the session: the window is given the keyboard as one would.
        window.requestActivate()
        tryVerify(function() { return window.active }, 5000, "the window is active")
        const view = findChild(window.contentItem, "mainGameView")
        return { window: window, view: view, vm: view.viewModel, map: findChild(window.contentItem, "mapSurface") }
    }

    function start(screen) {
        screen = screen || open()
        tryVerify(function() { return screen.map.framesRendered > 0 }, 5000, "the map draws")
        return screen
    }

    function find(screen, name) {
        const item = findChild(screen.window.contentItem, name)
        verify(item !== null, name)
        return item
    }

    // Game time passes (at most `seconds`) until `condition` holds.
    function passUntil(condition, seconds, what) {
        for (let t = 0; t < seconds && !condition(); t += 0.1) session.advance(0.1)
        verify(condition(), what)
    }

    function snap(screen, name) {
        waitForRendering(screen.window.contentItem)
        if (screenshotDirectory.length === 0) return
        shots += 1
        const file = screenshotDirectory + "/play-" + (shots < 10 ? "0" : "") + shots + "-" + name + ".png"
        grabImage(screen.window.contentItem).save(file)
    }

    function type(text) {
        for (let i = 0; i < text.length; ++i) keyClick(text[i])
    }

    function tap(item) {
        verify(item.visible, item.objectName + " is visible")
        mouseClick(item)
        wait(0)
    }

    // The map's camera glides on its own clock (to keep a selection clear of the bars): until it stands still.
    function waitForStillMap(screen) {
        const map = screen.map
        let last = ""
        for (let i = 0; i < 60; ++i) {
            const now = [map.latitude, map.longitude, map.distance, map.pitch, map.heading].join()
            if (now === last) return
            last = now
            wait(50)
        }
        fail("the map keeps moving")
    }

    // A click on the map where the hex is drawn; the tile inspector opens on it.
    function selectHex(screen, hex) {
        waitForStillMap(screen)
        const point = session.hexPoint(screen.map, screen.vm, hex.q, hex.r)
        verify(point.x > 0 && point.x < screen.map.width && point.y > 0 && point.y < screen.map.height,
               "hex " + hex.q + "," + hex.r + " is on screen at " + point.x + "," + point.y)
        mouseClick(screen.map, point.x, point.y)
        session.advance(0.5)
        const selects = function() {
            const selected = screen.vm.selection.selectedCoordinate
            return selected !== undefined && selected !== null && selected.q === hex.q && selected.r === hex.r
        }
        if (!selects()) snap(screen, "missed-" + hex.q + "_" + hex.r)
        verify(selects(), "the click selects hex " + hex.q + "," + hex.r + " at " + point.x + "," + point.y
               + " (selected: " + JSON.stringify(screen.vm.selection.selectedCoordinate) + ")")
    }

    // A click on open ground closes the inspector (a click beside a selected own tile would act at once).
    function clearSelection(screen) {
        mouseClick(screen.map, screen.map.width * 0.08, screen.map.height * 0.25)
        session.advance(0.5)
        tryVerify(function() {
            return screen.vm.selection.selectedCoordinate === undefined || screen.vm.selection.selectedCoordinate === null
        }, 1000, "the inspector closes")
    }

    // The visible item of that name (the top bar keeps a full and a compact arrangement).
    function findVisible(item, name) {
        if (!item || !item.visible) return null
        if (item.objectName === name) return item
        const children = item.children || []
        for (let i = 0; i < children.length; ++i) {
            const found = findVisible(children[i], name)
            if (found) return found
        }
        return null
    }

    // The inbox card of the other player's offer, null if none.
    function tradeCard(feed) {
        for (let i = 0; i < 100; ++i) {
            const card = findVisible(feed, "inboxCard" + i)
            if (!card) return null
            if (findChild(card, "itemTitle").text === "Border Hex Trade from Marta Quill") return card
        }
        return null
    }

    function menuButton(screen) {
        const button = findVisible(screen.window.contentItem, "gameMenuButton")
        verify(button !== null, "the top bar shows the game menu button")
        return button
    }

    function hubButton(screen) {
        const button = findVisible(screen.window.contentItem, "worldHubButton")
                       || findVisible(screen.window.contentItem, "worldHubButtonCompact")
        verify(button !== null, "the top bar shows the hub button")
        return button
    }

    function test_aFirstSessionAndItsReturn() {
        // ---- First run: the splash until the mock backend answers, then the name prompt ----
        let screen = start()
        verify(find(screen, "launchSplash").visible)
        snap(screen, "splash")
        passUntil(function() { return !find(screen, "launchSplash").visible }, 10, "the splash goes")
        tryVerify(function() { return find(screen, "displayNamePromptLayer").visible }, 2000, "the name prompt")
        // The field takes the keyboard; the name is typed, checked with the backend after a pause, confirmed.
        const nameField = find(screen, "displayNameField")
        passUntil(function() { return nameField.activeFocus }, 1, "the name field takes the keyboard")
        snap(screen, "name-prompt")
        type("Ada Byron")
        passUntil(function() { return find(screen, "availabilityText").text === "\"Ada Byron\" is available" }, 2,
                  "the backend says the name is free (" + find(screen, "availabilityText").text + ")")
        snap(screen, "name-available")
        tap(find(screen, "displayNameConfirmButton"))
        passUntil(function() { return !screen.vm.isShowingDisplayNamePrompt }, 2, "the name is taken on")
        compare(screen.vm.chosenPlayerDisplayName, "Ada Byron")
        tryVerify(function() { return !find(screen, "displayNamePromptLayer").visible }, 2000, "the prompt goes")

        // ---- The first-run flow: welcome, a privacy-safe origin, a playstyle, the summary ----
        const sheet = find(screen, "onboardingSheet")
        tryVerify(function() { return sheet.visible }, 2000, "the first-run flow opens")
        verify(find(screen, "welcomeStepView").visible)
        snap(screen, "welcome")
        const forward = find(screen, "onboardingForwardButton")
        tap(forward)
        verify(find(screen, "safeOriginPickerStepView").visible)
        tap(find(screen, "originCard-safe-origin-park"))
        verify(find(screen, "originCard-safe-origin-park").selected)
        snap(screen, "safe-origin")
        tap(forward)
        verify(find(screen, "playstyleSelectionView").visible)
        tap(find(screen, "playstyleCard-Builder"))
        tap(find(screen, "playstyleConfirmButton"))
        compare(screen.vm.onboarding.selectedPlaystyle, "Builder")
        snap(screen, "playstyle")
        tap(forward)
        verify(find(screen, "summaryStepView").visible)
        snap(screen, "summary")

        // ---- Launch: the home base stands and the map is the player's ----
        tap(forward)
        tryVerify(function() { return !sheet.visible }, 2000, "the flow closes")
        verify(!screen.vm.isPlacingHomeBase)
        const home = session.homeBase(screen.vm)
        compare(session.tile(screen.vm, home.q, home.r).owner, "player-local")
        session.advance(1)
        snap(screen, "home-base")

        // ---- Stack: holding Stack on the home base pours one HX after another from the reserve ----
        selectHex(screen, home)
        const before = session.tile(screen.vm, home.q, home.r).hx
        const stack = find(screen, "dock_stack")
        mousePress(stack)
        session.advance(0.9)
        mouseRelease(stack)
        session.advance(0.5)
        const stacked = session.tile(screen.vm, home.q, home.r).hx
        verify(stacked >= before + 2, "a hold stacks several HX (" + before + " -> " + stacked + ")")
        snap(screen, "stacked")

        // ---- A wild tile at the border, claimed from the inspector ----
        clearSelection(screen)
        const wild = session.wildBorderHex(screen.map, screen.vm)
        verify(wild.q !== undefined, "a wild tile borders the territory")
        selectHex(screen, wild)
        snap(screen, "inspector-wild")
        tap(find(screen, "dock_claim"))
        session.advance(1)
        compare(session.tile(screen.vm, wild.q, wild.r).owner, "player-local")
        snap(screen, "claimed")
        // Escape closes the inspector, wherever the keyboard went with the click on its button.
        keyClick(Qt.Key_Escape)
        session.advance(0.5)
        verify(screen.vm.selection.selectedCoordinate === undefined || screen.vm.selection.selectedCoordinate === null,
               "Escape closes the inspector")
        snap(screen, "escape-closed-inspector")

        // ---- An attack on a raider horde or a computer faction ----
        // Raiders come for a territory of some strength: two turns' income is stacked on the home base, then
        // turns pass (a minute each) until a horde or a faction holds a hex nearby.
        session.advance(120)
        clearSelection(screen)
        selectHex(screen, home)
        mousePress(find(screen, "dock_stack"))
        session.advance(1.5)
        mouseRelease(find(screen, "dock_stack"))
        session.advance(0.5)
        let enemy = session.nearestEnemyHex(screen.vm)
        for (let minute = 0; minute < 30 && enemy.q === undefined; ++minute) {
            session.advance(60)
            enemy = session.nearestEnemyHex(screen.vm)
        }
        verify(enemy.q !== undefined, "a raider horde or a computer faction comes near")
        // The territory grows towards it, one claim from the inspector at a time.
        for (let step = 0; step < 8 && enemy.distance > 1; ++step) {
            clearSelection(screen)
            const next = session.wildBorderHex(screen.map, screen.vm, enemy)
            selectHex(screen, next)
            tap(find(screen, "dock_claim"))
            session.advance(1)
            enemy = session.nearestEnemyHex(screen.vm)
        }
        compare(enemy.distance, 1, "the territory reaches the enemy")
        clearSelection(screen)
        const defender = session.tile(screen.vm, enemy.q, enemy.r)
        selectHex(screen, enemy)
        snap(screen, "inspector-enemy")
        // The claims left one HX on the attacking tile: Stack, held, pours the reserve onto it first.
        mousePress(find(screen, "dock_stackAttackSource"))
        session.advance(1.5)
        mouseRelease(find(screen, "dock_stackAttackSource"))
        session.advance(0.5)
        snap(screen, "attack-ready")
        const attack = find(screen, "dock_attack")
        verify(attack.isEnabled, "the attack can go")
        tap(attack)
        session.advance(2)
        const after = session.tile(screen.vm, enemy.q, enemy.r)
        verify(after.owner !== defender.owner || after.hx !== defender.hx || screen.vm.statusBanner.length > 0,
               "the attack resolved")
        snap(screen, "attacked")

        // ---- The world hub, then its inbox ----
        tap(hubButton(screen))
        tryVerify(function() { return find(screen, "regionSheet").presented }, 2000, "the hub opens")
        session.advance(0.5)
        snap(screen, "world-hub")
        tap(find(screen, "hubSectionInbox"))
        session.advance(0.5)
        verify(find(screen, "inboxActivityFeedContent").visible)
        snap(screen, "inbox")

        // ---- Another player on the backend offers a border hex; it is accepted from its inbox card ----
        const gift = session.rivalOffersBorderHex(screen.vm)
        verify(gift.q !== undefined, "there is room at the border for the other player")
        compare(session.tile(screen.vm, gift.q, gift.r).owner, "")
        let inboxRoot = find(screen, "inboxActivityFeedContent")
        passUntil(function() { return findVisible(inboxRoot, "tileTradeAcceptButton") !== null }, 5,
                  "the offer reaches the inbox")
        const offerCard = tradeCard(inboxRoot)
        verify(offerCard !== null, "the offer's card")
        compare(findChild(offerCard, "tileTradeBadge").text, "Tile Gift")
        compare(session.tile(screen.vm, gift.q, gift.r).owner.length > 0, true, "the hex is the other player's")
        snap(screen, "trade-offer")

        // ---- The hub's diplomacy puts the same offer up for an answer ----
        tap(find(screen, "hubSectionDiplomacy"))
        session.advance(0.5)
        const offerID = "5B0D3E61-2F4A-4C7E-8D19-6A3F0C2E9B47"
        verify(findVisible(find(screen, "diplomacyDashboardContent"), "acceptTradeButton_" + offerID) !== null,
               "the hub offers the pending hex trade")
        snap(screen, "diplomacy-pending-trade")
        // Its "Pending" chip sits inside the offer's card.
        const offerCardInHub = findVisible(find(screen, "diplomacyDashboardContent"), "pendingTrade_" + offerID)
        const pill = findVisible(offerCardInHub, "pendingTradePill")
        const pillAt = pill.mapToItem(offerCardInHub, 0, 0)
        verify(pillAt.y >= 0 && pillAt.y + pill.height <= offerCardInHub.height,
               "the chip at " + pillAt.y + " lies within the card's height " + offerCardInHub.height)
        tap(find(screen, "hubSectionInbox"))
        session.advance(0.5)
        // The section is built anew.
        inboxRoot = find(screen, "inboxActivityFeedContent")
        tap(findVisible(inboxRoot, "tileTradeAcceptButton"))
        // The answer is applied at once; the backend keeps no answer to a trade between players (its offer table
        // and the hexes stay as the other player's server wrote them), so its next pull hands the hex back.
        compare(session.tile(screen.vm, gift.q, gift.r).owner, "player-local", "the hex is ours at once")
        verify(!findChild(tradeCard(inboxRoot), "tileTradeActions").visible, "the card shows the offer answered")
        // Past the pulls of the answer's echo and of a shared turn, the card stays answered.
        session.advance(60)
        verify(tradeCard(inboxRoot) !== null, "the card stays")
        verify(!findChild(tradeCard(inboxRoot), "tileTradeActions").visible, "the card still shows the offer answered")
        verify(findVisible(inboxRoot, "tileTradeAcceptButton") === null, "no offer waits for an answer")
        snap(screen, "trade-accepted")

        // ---- The hub's diplomacy: the neighbour who offered the hex has its card ----
        tap(find(screen, "hubSectionDiplomacy"))
        session.advance(0.5)
        const diplomacyRoot = find(screen, "diplomacyDashboardContent")
        verify(diplomacyRoot.visible)
        verify(diplomacyRoot.presenter.factionModel.rowCount() > 0, "the neighbour's card")
        snap(screen, "diplomacy-hub")
        // Answered from the inbox, the offer is not put up for an answer again.
        verify(findVisible(diplomacyRoot, "pendingTradesSection") === null, "no hex trade waits for an answer")
        verify(findVisible(diplomacyRoot, "acceptTradeButton_" + offerID) === null, "no second accept")
        tap(find(screen, "regionSheetCloseButton"))
        tryVerify(function() { return !find(screen, "regionSheet").presented }, 2000, "the hub closes")

        // ---- A setting: the dark appearance, from the settings sheet ----
        tap(menuButton(screen))
        tryVerify(function() { return find(screen, "settingsSheet").presented }, 2000, "the settings open")
        session.advance(0.5)
        verify(!find(screen, "themeSegmentDark").selected)
        tap(find(screen, "themeSegmentDark"))
        compare(screen.vm.themeMode, "Dark")
        // The picker is built anew from the choice.
        verify(find(screen, "themeSegmentDark").selected)
        session.advance(0.5)
        snap(screen, "settings-dark")
        tap(find(screen, "settingsSheetCloseButton"))
        tryVerify(function() { return !find(screen, "settingsSheet").presented }, 2000, "the settings close")

        // What must come back.
        const claimedTile = session.tile(screen.vm, wild.q, wild.r)
        const inbox = session.inboxCount(screen.vm)

        // ---- Quit with the desktop's quit key: the window closes; start again over the files it left ----
        keyClick(Qt.Key_Q, Qt.ControlModifier)
        tryVerify(function() { return !screen.window.visible }, 2000, "Ctrl+Q closes the window")
        screen.window.destroy()
        wait(0)
        session.startAgain()
        verify(session.hasSavedWorld(), "the program saved its world")
        screen = open()
        // Read back from the files: the world, the territory as it was left and the inbox.
        verify(!screen.vm.isPlacingHomeBase, "the saved world is restored")
        compare(session.homeBase(screen.vm).q, home.q)
        compare(session.homeBase(screen.vm).r, home.r)
        compare(session.tile(screen.vm, wild.q, wild.r).owner, claimedTile.owner)
        compare(session.tile(screen.vm, wild.q, wild.r).hx, claimedTile.hx)
        compare(session.inboxCount(screen.vm), inbox)
        start(screen)
        snap(screen, "started-again-splash")
        passUntil(function() { return !find(screen, "launchSplash").visible }, 10, "the splash goes again")
        // The embedded mock backend starts empty in every process: the player it has never seen is written to
        // it afresh, and the saved world stays.
        verify(!screen.vm.isPlacingHomeBase && session.tile(screen.vm, wild.q, wild.r).owner === claimedTile.owner,
               "the world is still there once the backend has answered (" + screen.vm.statusBanner + ")")
        // The name and the appearance are back: no prompt, the dark segment chosen.
        verify(!screen.vm.isShowingDisplayNamePrompt)
        compare(screen.vm.chosenPlayerDisplayName, "Ada Byron")
        compare(screen.vm.themeMode, "Dark")
        snap(screen, "started-again")
        tap(menuButton(screen))
        tryVerify(function() { return find(screen, "settingsSheet").presented }, 2000, "the settings open again")
        verify(find(screen, "themeSegmentDark").selected, "the settings sheet shows the dark appearance")
        tap(find(screen, "settingsSheetCloseButton"))
        tryVerify(function() { return !find(screen, "settingsSheet").presented }, 2000, "the settings close again")
        // The answered offer is still answered in the inbox.
        tap(hubButton(screen))
        tryVerify(function() { return find(screen, "regionSheet").presented }, 2000, "the hub opens again")
        tap(find(screen, "hubSectionInbox"))
        session.advance(0.5)
        const feed = find(screen, "inboxActivityFeedContent")
        verify(feed.visible)
        verify(findVisible(feed, "tileTradeAcceptButton") === null, "no offer waits for an answer")
        const answered = tradeCard(feed)
        verify(answered !== null, "the answered offer is in the inbox")
        verify(!findChild(answered, "tileTradeActions").visible)
        snap(screen, "started-again-inbox")
    }

    // After the first session: its save damaged and the backend moved to an address where nothing answers.
    function test_bADamagedSaveAndAnUnreachableServer() {
        session.damageSavedWorld("{\"hasPlacedHomeBase\": true, \"tiles\": [")
        session.pointBackendAt("http://127.0.0.1:9")
        session.startAgain()
        const screen = start()
        // The player is told, over the splash, what happened and that the old save is kept.
        const notice = find(screen, "storageNotice")
        tryVerify(function() { return notice.visible }, 2000, "the notice shows")
        const told = find(screen, "storageNoticeText").text
        verify(told.indexOf("could not be read") >= 0 && told.indexOf("kept") >= 0, told)
        // The backend does not answer: a plain message, and the way into the world on this device.
        passUntil(function() { return find(screen, "gateFailed").visible }, 30, "the connection fails")
        const message = find(screen, "gateFailedMessage").text
        verify(message.indexOf("could not be reached") >= 0, message)
        snap(screen, "unreachable-server")
        tap(find(screen, "playOfflineButton"))
        passUntil(function() { return !find(screen, "launchSplash").visible }, 2, "the splash goes")
        snap(screen, "playing-offline")
        tap(find(screen, "storageNoticeClose"))
        verify(!notice.visible, "the notice closes")
        session.forgetDamage()
    }
}
