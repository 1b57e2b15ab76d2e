import QtQuick
import QtTest
import Tessavo

// The objectives panel in a host of its own: the main screen does not place it.
TestCase {
    id: testCase
    name: "ObjectivesHUD"
    visible: true  // hosts below take input and report visibility only when shown
    when: windowShown
    width: 520
    height: 760

    Component {
        id: hostComponent
        Rectangle {
            width: 520
            height: 760
            color: "#31475F"
            property alias panel: panel
            readonly property GameViewModel viewModel: GameViewModel {}
            ObjectivesHUDView {
                id: panel
                x: 20
                y: 20
                viewModel: parent.viewModel
                initiallyExpanded: false
            }
        }
    }

    function initTestCase() { testControl.setMotionEnabled(false) }
    function cleanupTestCase() { testControl.setMotionEnabled(true) }
    function cleanup() { testControl.setSavedWorldInPlay(false) }

    function openHost(withObjectives) {
        testControl.setSavedWorldInPlay(true)
        const host = createTemporaryObject(hostComponent, testCase)
        verify(host !== null)
        testControl.setUpObjectives(host.viewModel, !withObjectives)
        waitForRendering(host)
        return host
    }

    function item(host, name) {
        const found = findChild(host, name)
        verify(found !== null, name)
        return found
    }

    function save(host, name) {
        waitForRendering(host)
        if (screenshotDirectory.length === 0) return
        grabImage(host).save(screenshotDirectory + "/" + name + ".png")
    }

    function test_collapsedPillClaimsTheTopQuest() {
        const host = openHost(true)
        verify(!host.panel.isExpanded)
        verify(item(host, "objectivesPillFace").visible)
        verify(!item(host, "objectivesCardFace").visible)
        compare(item(host, "objectivesPillEmoji").text, "🧭")
        compare(item(host, "objectivesPillTier").text, "T2")
        compare(item(host, "objectivesPillQuestTitle").text, "Scout the Ridge")
        verify(!item(host, "objectivesPillQuestProgress").visible)
        verify(item(host, "objectivesPillRate").text.endsWith(" HX/10m"))
        const claim = item(host, "objectivesPillClaimButton")
        verify(claim.visible)
        compare(claim.Accessible.name, "Claim Reward for Scout the Ridge")
        compare(item(host, "objectivesPillSurface").borderWidth, 1.3)
        save(host, "objectives-pill-ready")

        mouseClick(claim)
        compare(host.viewModel.statusBanner, "🏆 Scout the Ridge Claimed! +5 HX & +50 XP")
        verify(!claim.visible)
        compare(item(host, "objectivesPillQuestTitle").text, "Raise a Market")
        compare(item(host, "objectivesPillQuestProgress").text, "1/4")
        compare(item(host, "objectivesPillSurface").borderWidth, 1)
        save(host, "objectives-pill")
    }

    function test_expandedCard() {
        const host = openHost(true)
        mouseClick(item(host, "objectivesExpandButton"))
        verify(host.panel.isExpanded)
        verify(item(host, "objectivesCardFace").visible)
        compare(item(host, "objectivesMasteryHeading").text, "Explorer Mastery")
        compare(item(host, "objectivesTierCapsule").text, "Tier 2/3")
        compare(item(host, "objectivesMasterySubtitle").text, "Master Scout")
        compare(item(host, "objectivesXP").text, "180 XP")
        compare(item(host, "objectivesNextTier").text, "250 XP for Tier 3")
        verify(item(host, "objectivesHourlyRate").text.startsWith("("))
        // Three quests: two rows and the Show All button.
        const showAll = item(host, "objectivesShowAllButton")
        verify(showAll.visible)
        compare(showAll.text, "Show All (3)")
        verify(findChild(host, "questRow_scout") !== null)
        compare(findChild(host, "questRow_hold"), null)
        save(host, "objectives-card")

        mouseClick(showAll)
        compare(showAll.text, "Show Top")
        const claimed = findChild(host, "questRow_hold")
        verify(claimed !== null)
        verify(findChild(claimed, "questClaimed").visible)
        save(host, "objectives-card-all")

        // A chip switches the playstyle and keeps the tier.
        mouseClick(item(host, "playstyleChipBuilder"))
        compare(host.viewModel.statusBanner, "Activated Builder Mastery • Tier 2")
        compare(item(host, "objectivesMasteryHeading").text, "Builder Mastery")

        mouseClick(item(host, "objectivesCollapseButton"))
        verify(!host.panel.isExpanded)
        verify(item(host, "objectivesPillFace").visible)
    }

    function test_withoutQuestsOrMastery() {
        const host = openHost(false)
        compare(item(host, "objectivesPillQuestTitle").text, "Mastery & Yields")
        verify(!item(host, "objectivesPillClaimButton").visible)
        mouseClick(item(host, "objectivesExpandButton"))
        verify(item(host, "objectivesNoQuests").visible)
        verify(!item(host, "objectivesShowAllButton").visible)
        compare(item(host, "objectivesMasterySubtitle").text, "Tap an archetype to activate perks")
        compare(item(host, "objectivesTierCapsule").text, "Tier 1/3")
        // The bar keeps its 8-point minimum.
        compare(findChild(item(host, "objectivesMasteryBar"), "barFill").width, 8)
        save(host, "objectives-card-fresh")
    }
}
