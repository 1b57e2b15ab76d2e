import QtQuick
import QtTest
import Tessavo

TestCase {
    id: testCase
    name: "InboxFeed"
    when: windowShown
    visible: true
    width: 560
    height: 1400

    Component {
        id: hostComponent
        Rectangle {
            width: 560
            height: 1400
            color: TessavoPalette.canvasBackground
            property int dismissals: 0
            readonly property GameViewModel viewModel: GameViewModel {}
            InboxActivityFeedContent {
                objectName: "feed"
                anchors.fill: parent
                viewModel: parent.viewModel
                onDismiss: parent.dismissals += 1
            }
        }
    }

    function initTestCase() { testControl.setMotionEnabled(false) }
    function cleanupTestCase() { testControl.setMotionEnabled(true) }
    function cleanup() {
        testControl.setSavedWorldInPlay(false)
        testControl.forgetSavedInbox()
    }

    function openFeed(filled) {
        testControl.setSavedWorldInPlay(true)
        testControl.forgetSavedInbox()
        const host = createTemporaryObject(hostComponent, testCase)
        verify(host !== null)
        host.viewModel.isShowingDisplayNamePrompt = false
        host.viewModel.inbox.clearAllInboxItems()
        if (filled) testControl.fillInbox(host.viewModel)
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

    // The card whose title is `title`.
    function card(host, title) {
        wait(0)  // cards redrawn by the last change are gone by then
        for (let i = 0; i < 10; ++i) {
            const c = findChild(host, "inboxCard" + i)
            if (c && findChild(c, "itemTitle").text === title) return c
        }
        verify(false, "no card " + title)
    }

    function pill(host, index) { return find(host, "filterPill" + index) }

    function test_emptyInbox() {
        const host = openFeed(false)
        compare(pill(host, 0).title, "All")
        compare(pill(host, 1).title, "Alerts ⚔️")
        compare(pill(host, 2).title, "Diplomacy & Trade ⚖️")
        verify(findChild(host, "filterPill3") === null)
        compare(find(host, "feedHeaderText").text, "0 Notifications")
        verify(!find(host, "clearButton").visible)
        verify(find(host, "inboxEmptyState").visible)
        save(host, "inbox-empty")
    }

    function test_filtersCountsAndClear() {
        const host = openFeed(true)
        compare(pill(host, 3).title, "Turns ⏳")
        compare(findChild(pill(host, 0), "pillCount").text, "3")
        verify(!findChild(pill(host, 3), "pillCount").visible)
        compare(find(host, "feedHeaderText").text, "3 Unread")
        verify(find(host, "inboxCard3") !== null)
        save(host, "inbox-all")

        mouseClick(pill(host, 1))
        verify(pill(host, 1).selected)
        verify(findChild(host, "inboxCard1") === null)
        compare(findChild(find(host, "inboxCard0"), "categoryPill").text, "ALERTS")

        mouseClick(pill(host, 3))
        const summary = find(host, "inboxCard0")
        compare(findChild(summary, "processedBox").valueText, "⏳ 3 Turns")
        compare(findChild(summary, "reserveBox").valueText, "⚡️ +12 HX")
        compare(findChild(summary, "harvestedBox").valueText, "⬡ 4 Hexes")

        const clear = find(host, "clearButton")
        compare(clear.Accessible.name, "Clear Notifications")
        mouseClick(clear)
        compare(host.viewModel.inbox.inboxItems.length, 0)
        // The Turns filter stays chosen although its pill is gone.
        verify(findChild(host, "filterPill3") === null)
        verify(find(host, "inboxEmptyState").visible)
    }

    function test_tradeCardCounterEditorAndAnsweredOffer() {
        const host = openFeed(true)
        const trade = card(host, "Trade Offer: Timber for Stone")
        compare(findChild(trade, "exchangeText").text, "🪵3 ⇄ 🪨2")
        compare(findChild(trade, "expiryText").text, "Expires in 24h 0m")
        verify(!findChild(trade, "needText").visible)
        verify(findChild(trade, "tradeAcceptButton").enabled)

        // Every change redraws the cards: look each one up again.
        const tradeCard = () => card(host, "Trade Offer: Timber for Stone")
        const editor = () => findChild(tradeCard(), "counterEditor")
        mouseClick(findChild(trade, "tradeCounterButton"))
        verify(editor().visible)
        mouseClick(findChild(findChild(editor(), "counterOfferColumn"), "resourceOptionWater"))
        mouseClick(findChild(findChild(editor(), "counterOfferColumn"), "stepperincrement"))
        compare(findChild(findChild(editor(), "counterOfferColumn"), "counterAmount").text, "3")
        mouseClick(findChild(findChild(editor(), "counterRequestColumn"), "stepperdecrement"))
        compare(findChild(findChild(editor(), "counterRequestColumn"), "counterAmount").text, "1")
        save(host, "inbox-counter-editor")

        mouseClick(findChild(editor(), "counterSendButton"))
        const countered = card(host, "Counter-Offer Sent to Verdant Dominion")
        compare(findChild(countered, "exchangeText").text, "💧3 ⇄ 🪨1")
        verify(!findChild(countered, "counterEditor").visible)
        // The player's own proposal now: not for the player to accept.
        verify(!findChild(countered, "tradeAcceptButton").enabled)
        verify(findChild(countered, "tradeAnswerText").visible)
        verify(findChild(countered, "tradeDeclineButton").enabled)
    }

    // Opening the editor and tapping its steppers redraw that card only: every card keeps its delegate.
    function test_editorTapsKeepEveryCardsDelegate() {
        const host = openFeed(true)
        const before = []
        for (let i = 0; findChild(host, "inboxCard" + i) !== null; ++i) before.push(findChild(host, "inboxCard" + i))
        verify(before.length >= 4)
        const trade = card(host, "Trade Offer: Timber for Stone")
        const sameCards = () => {
            wait(0)
            for (let i = 0; i < before.length; ++i) verify(findChild(host, "inboxCard" + i) === before[i], "card " + i)
            verify(findChild(host, "inboxCard" + before.length) === null)
        }

        mouseClick(findChild(trade, "tradeCounterButton"))
        sameCards()
        const editor = findChild(trade, "counterEditor")
        verify(editor.visible)
        const amount = findChild(findChild(editor, "counterOfferColumn"), "counterAmount")
        compare(amount.text, "2")

        mouseClick(findChild(findChild(editor, "counterOfferColumn"), "stepperincrement"))
        mouseClick(findChild(findChild(editor, "counterRequestColumn"), "stepperincrement"))
        sameCards()
        verify(findChild(findChild(editor, "counterOfferColumn"), "counterAmount") === amount)
        compare(amount.text, "3")
        compare(findChild(findChild(editor, "counterRequestColumn"), "counterAmount").text, "2")
    }

    function test_acceptingShowsTheOfferAnswered() {
        const host = openFeed(true)
        const trade = card(host, "Trade Offer: Timber for Stone")
        mouseClick(findChild(trade, "tradeAcceptButton"))
        const answered = card(host, "Trade Offer: Timber for Stone")
        compare(findChild(answered, "tradeAnswerText").text, "✅ Accepted")
        verify(!findChild(answered, "tradeAcceptButton").enabled)
        verify(!findChild(answered, "tradeDeclineButton").enabled)
        verify(!findChild(answered, "unreadDot").visible)
        save(host, "inbox-answered-trade")

        const pact = card(host, "Pact Proposal from Azure League")
        mouseClick(findChild(pact, "pactDeclineButton"))
        compare(host.viewModel.statusBanner, "Declined offer from Azure League.")
        compare(find(host, "feedHeaderText").text, "1 Unread")
    }

    function test_flyToHexMarksReadAndClosesTheHost() {
        const host = openFeed(true)
        const combat = card(host, findChild(find(host, "inboxCard0"), "itemTitle").text)
        compare(findChild(combat, "outcomePill").text, "DEFENDED 🛡️")
        verify(!findChild(combat, "lootRow").visible)
        const fly = findChild(combat, "flyToHexButton")
        verify(fly.visible)
        verify(fly.text.startsWith("Fly to Hex 📍 ("))
        mouseClick(fly)
        compare(host.dismissals, 1)
        compare(find(host, "feedHeaderText").text, "2 Unread")
        verify(!findChild(find(host, "inboxCard0"), "unreadDot").visible)
    }
}
