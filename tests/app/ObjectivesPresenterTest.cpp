/*
 * Checks the objectives panel at two levels. The ObjectivesRules tests call free functions with
 * hand-built quests, yield states and mastery states, so they need no world. The ObjectivesPanel
 * tests write quests or mastery into a harness world, bump the state version and read what the
 * presenter derives from them. Commands go the other way: the panel is told to claim, switch or
 * expand, and the effect is read from the view model's banner and version, the reserve, the saved
 * data and the recorded feedback cues.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "Engine/GameWorldSnapshotText.h"
#include "GameViewModelBoardSupport.h"
#include "Views/HUD/ObjectivesPresenter.h"
#include "Views/HUD/ObjectivesRules.h"
#include "PresenterInputs.h"

#include <cmath>
#include <limits>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using namespace testing;

// The reward is not set here, so the +5 HX and +50 XP expected further down come from
// RegionalQuest itself.
RegionalQuest quest(std::string id, Playstyle archetype, std::int64_t progress, std::int64_t target,
                    bool claimed = false) {
    RegionalQuest q;
    q.id = id;
    q.archetype = archetype;
    q.title = "Quest " + id;
    q.objective = "Do " + id;
    q.targetCount = target;
    q.currentProgress = progress;
    // Completion is derived, so a target of 0 makes a quest complete at progress 0. Quest "c" in
    // the list test depends on this.
    q.isCompleted = progress >= target;
    q.isClaimed = claimed;
    return q;
}

TEST(ObjectivesRules, ColoursReadSixOrEightDigitsAndFallBackToCyan) {
    struct Case {
        const char* hex;
        QColor color;
    };
    // The length after trimming picks the layout before any digit is read, so "#FFF", with three
    // digits, falls back to cyan. "12ZZZZ" scans to 0x12, which lands in the blue byte. With no
    // digit read the value is 0: six characters give opaque black, but eight take the alpha from
    // the value too and give full transparency.
    const std::vector<Case> cases{
        {"#10B981", QColor(0x10, 0xB9, 0x81, 255)},
        {"10B981", QColor(0x10, 0xB9, 0x81, 255)},
        {"  #3B82F6;", QColor(0x3B, 0x82, 0xF6, 255)},
        // Eight digits carry the alpha first.
        {"80FF0000", QColor(255, 0, 0, 128)},
        {"#FFF", QColor(0, 229, 255, 255)},
        {"", QColor(0, 229, 255, 255)},
        // The scan keeps the hex digits it read before the first other character.
        {"12ZZZZ", QColor(0, 0, 0x12, 255)},
        {"ZZZZZZ", QColor(0, 0, 0, 255)},
        {"ZZZZZZZZ", QColor(0, 0, 0, 0)},
    };
    for (const auto& c : cases) EXPECT_EQ(hud::objectivesColor(QString::fromUtf8(c.hex)), c.color) << c.hex;
}

TEST(ObjectivesRules, DurationsRatesAndFractions) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Seconds are rounded up before they are split into minutes: 61.2 becomes 62 and reads 1:02,
    // and 59.01 becomes 60 and reads 1:00, not 0:60. Negative and non-finite input reads 0:00.
    const std::vector<std::pair<double, std::string>> durations{
        {61.2, "1:02"}, {0, "0:00"}, {-4, "0:00"}, {600, "10:00"}, {59.01, "1:00"}, {nan, "0:00"}, {inf, "0:00"}};
    for (const auto& [seconds, text] : durations) EXPECT_EQ(hud::formattedDuration(seconds), text) << seconds;

    EXPECT_EQ(hud::roundedHourlyRate(6.5), 7);
    EXPECT_EQ(hud::roundedHourlyRate(6.49), 6);
    // Converting NaN to an integer is undefined in C++, so the rate has to be tested before it is
    // rounded.
    EXPECT_EQ(hud::roundedHourlyRate(nan), 0);

    // The two numbers act as cycle length and elapsed time. With 140 elapsed of 100 the result is
    // held at 0 instead of −40; 100 − 38.8 leaves 61.2.
    EXPECT_EQ(hud::remainingCycleSeconds(TileStreamingYieldState({0, 0}, 100, 140)), 0);
    EXPECT_DOUBLE_EQ(hud::remainingCycleSeconds(TileStreamingYieldState({0, 0}, 100, 38.8)), 61.2);
    EXPECT_EQ(hud::remainingCycleSeconds(TileStreamingYieldState({0, 0}, 0, 0)), 0);

    auto q = quest("a", Playstyle::explorer, 3, 6);
    EXPECT_DOUBLE_EQ(hud::questFraction(q), 0.5);
    // A target of 0 counts as done, which avoids a division by zero. Below, 9 of 2 would be 4.5
    // and is capped at 1.
    q.targetCount = 0;
    EXPECT_DOUBLE_EQ(hud::questFraction(q), 1);
    q.targetCount = 2;
    q.currentProgress = 9;
    EXPECT_DOUBLE_EQ(hud::questFraction(q), 1);
}

TEST(ObjectivesRules, MasteryThresholdsProgressAndPerks) {
    const PlaystyleMasteryState tier2(Playstyle::explorer, 180, 2, 0);
    // Having no mastery is treated like tier 1, whose next threshold is 100. Tier 3 is the last,
    // so it has no threshold at all.
    EXPECT_EQ(hud::nextTierXPThreshold(std::nullopt), 100);
    EXPECT_EQ(hud::nextTierXPThreshold(PlaystyleMasteryState(Playstyle::builder, 40, 1, 0)), 100);
    EXPECT_EQ(hud::nextTierXPThreshold(tier2), 250);
    EXPECT_EQ(hud::nextTierXPThreshold(PlaystyleMasteryState(Playstyle::builder, 300, 3, 0)), std::nullopt);
    // Progress is measured within the tier, not from zero: tier 2 runs from 100 to 250 XP, so 180
    // XP gives (180 − 100) / (250 − 100).
    EXPECT_DOUBLE_EQ(hud::masteryProgress(tier2, Playstyle::explorer), 80.0 / 150.0);
    EXPECT_DOUBLE_EQ(hud::masteryProgress(std::nullopt, Playstyle::builder), 0);
    EXPECT_DOUBLE_EQ(hud::masteryProgress(PlaystyleMasteryState(Playstyle::builder, 300, 3, 0), Playstyle::builder), 1);

    const auto perks = masteryPerks(Playstyle::explorer);
    ASSERT_EQ(perks.size(), 3u);
    // The tier decides, not the XP: tier 1 with 0 XP opens the first perk but not the second,
    // while a missing mastery leaves even the first one closed.
    EXPECT_FALSE(hud::isPerkUnlocked(std::nullopt, perks[0]));
    EXPECT_TRUE(hud::isPerkUnlocked(PlaystyleMasteryState(Playstyle::explorer, 0, 1, 0), perks[0]));
    EXPECT_FALSE(hud::isPerkUnlocked(PlaystyleMasteryState(Playstyle::explorer, 0, 1, 0), perks[1]));
    EXPECT_TRUE(hud::isPerkUnlocked(tier2, perks[1]));
}

TEST(ObjectivesRules, TopQuestReadyCountAndTheShortList) {
    const auto a = quest("a", Playstyle::explorer, 1, 1, true);
    const auto b = quest("b", Playstyle::builder, 2, 2);
    const auto c = quest("c", Playstyle::strategist, 0, 3);
    EXPECT_EQ(hud::topQuest({}), std::nullopt);
    // Quest a stands first but is already claimed, so the choice passes over it to b.
    EXPECT_EQ(hud::topQuest({a, b, c})->id, "b");
    EXPECT_EQ(hud::topQuest({a, a})->id, "a");  // all claimed: the first
    // Only b counts: a is complete but claimed, and c is not complete.
    EXPECT_EQ(hud::readyToClaimCount({a, b, c}), 1);

    // The short list holds two quests, so the button is offered from the third quest on. Its text
    // names the full count, not the number hidden.
    EXPECT_EQ(hud::visibleQuests({a, b}, false).size(), 2u);
    EXPECT_FALSE(hud::showsShowAllQuestsButton(2));
    EXPECT_EQ(hud::visibleQuests({a, b, c}, false).size(), 2u);
    EXPECT_EQ(hud::visibleQuests({a, b, c}, true).size(), 3u);
    EXPECT_TRUE(hud::showsShowAllQuestsButton(3));
    EXPECT_EQ(hud::showAllQuestsButtonText(false, 3), "Show All (3)");
    EXPECT_EQ(hud::showAllQuestsButtonText(true, 3), "Show Top");
}

// A world in play with quests of the test's choosing.
struct Objectives : BoardHarness {
    // The harness base is constructed before this body runs, so vm() is ready to be wired, and the
    // panel is destroyed before the base.
    Objectives() { wire(panel, &vm()); }
    // The quests are written before the version is bumped, so whatever reacts to the bump already
    // reads the new list.
    void setQuests(std::vector<RegionalQuest> quests) {
        world().setActiveQuests(std::move(quests));
        vm().bumpStateVersion();
    }
    // Gives an empty string when nothing has been saved, so a search for a claimed quest fails the
    // same way with no save as with an older one.
    std::string saved() {
        const auto bytes = savedWorldData();
        return bytes ? bytes->toStdString() : std::string();
    }
    ObjectivesPresenter panel;
};

TEST(ObjectivesPanel, TheMasteryWinsOverTheSelectionForTheBadgeAndAccent) {
    Objectives o;
    o.world().setPlaystyleMastery(std::nullopt);
    o.vm().bumpStateVersion();
    // Without a mastery the badge may follow the playstyle picked in onboarding, so the neutral
    // emoji and accent are expected only when none was picked.
    if (!o.world().onboardingState().selectedPlaystyle) {
        EXPECT_EQ(o.panel.playstyleEmoji(), "🧭");
        EXPECT_EQ(o.panel.accentColor(), QColor(0x10, 0xB9, 0x81));
    }
    EXPECT_EQ(o.panel.tierBadgeText(), "T1");
    EXPECT_EQ(o.panel.tierCapsuleText(), "Tier 1/3");
    EXPECT_EQ(o.panel.masterySubtitle(), "Tap an archetype to activate perks");
    EXPECT_EQ(o.panel.xpText(), "0 XP");
    EXPECT_EQ(o.panel.nextTierText(), "100 XP for Tier 2");
    for (const auto& chip : o.panel.playstyleChips()) EXPECT_FALSE(chip.toMap()["isActive"].toBool());
    for (const auto& perk : o.panel.perks()) EXPECT_FALSE(perk.toMap()["isUnlocked"].toBool());

    // 180 XP at tier 2 lies between the thresholds 100 and 250, so the next text names 250 and the
    // first two of the three perks are open.
    o.world().setPlaystyleMastery(PlaystyleMasteryState(Playstyle::builder, 180, 2, 1));
    o.vm().bumpStateVersion();
    EXPECT_EQ(o.panel.playstyleEmoji(), "🔨");
    EXPECT_EQ(o.panel.masteryHeading(), "Builder Mastery");
    EXPECT_EQ(o.panel.accentColor(), QColor(0xF5, 0x9E, 0x0B));
    EXPECT_EQ(o.panel.tierBadgeText(), "T2");
    EXPECT_EQ(o.panel.masterySubtitle(), "Master Architect");
    EXPECT_EQ(o.panel.xpText(), "180 XP");
    EXPECT_EQ(o.panel.nextTierText(), "250 XP for Tier 3");
    const auto chips = o.panel.playstyleChips();
    ASSERT_EQ(chips.size(), 3);
    EXPECT_EQ(chips[1].toMap()["playstyle"].toString(), "Builder");
    EXPECT_TRUE(chips[1].toMap()["isActive"].toBool());
    const auto perks = o.panel.perks();
    ASSERT_EQ(perks.size(), 3);
    EXPECT_EQ(perks[1].toMap()["tierText"].toString(), "T2:");
    EXPECT_TRUE(perks[1].toMap()["isUnlocked"].toBool());
    EXPECT_FALSE(perks[2].toMap()["isUnlocked"].toBool());

    o.world().setPlaystyleMastery(PlaystyleMasteryState(Playstyle::strategist, 400, 3, 4));
    o.vm().bumpStateVersion();
    EXPECT_TRUE(o.panel.isMaxTier());
    EXPECT_EQ(o.panel.nextTierText(), "Max Mastery Tier Reached");
    EXPECT_EQ(o.panel.masterySubtitle(), "Grand Strategist");
}

TEST(ObjectivesPanel, ThePillFollowsTheTopQuest) {
    Objectives o;
    // The pill is taken through its four states in turn: no quest, one in progress, one ready to
    // claim and one claimed.
    o.setQuests({});
    EXPECT_FALSE(o.panel.hasTopQuest());
    EXPECT_EQ(o.panel.topQuestTitle(), "Mastery & Yields");
    EXPECT_FALSE(o.panel.showsTopQuestClaim());
    EXPECT_EQ(o.panel.readyToClaimCount(), 0);
    EXPECT_FALSE(o.panel.showsShowAllButton());

    o.setQuests({quest("a", Playstyle::explorer, 1, 3)});
    EXPECT_EQ(o.panel.topQuestTitle(), "Quest a");
    EXPECT_EQ(o.panel.topQuestProgressText(), "1/3");
    EXPECT_FALSE(o.panel.showsTopQuestClaim());

    o.setQuests({quest("a", Playstyle::explorer, 3, 3)});
    // The progress text gives way to the claim button once the quest is complete.
    EXPECT_EQ(o.panel.topQuestProgressText(), "");
    EXPECT_TRUE(o.panel.showsTopQuestClaim());
    EXPECT_EQ(o.panel.topQuestClaimLabel(), "Claim Reward for Quest a");
    EXPECT_EQ(o.panel.readyToClaimCount(), 1);

    // All claimed: the first stays on show, without progress or claim.
    o.setQuests({quest("a", Playstyle::explorer, 3, 3, true)});
    EXPECT_EQ(o.panel.topQuestTitle(), "Quest a");
    EXPECT_EQ(o.panel.topQuestProgressText(), "");
    EXPECT_FALSE(o.panel.showsTopQuestClaim());
}

TEST(ObjectivesPanel, TheListShowsTwoUntilShowAllAndKeepsTheChoiceAcrossCollapsing) {
    Objectives o;
    o.setQuests({quest("a", Playstyle::explorer, 1, 3), quest("b", Playstyle::builder, 0, 2)});
    EXPECT_EQ(o.panel.visibleQuests().size(), 2);
    EXPECT_FALSE(o.panel.showsShowAllButton());

    // Quest c has a target of 0 and so is complete from the start, which also tests the fraction
    // of 0 of 0.
    o.setQuests({quest("a", Playstyle::explorer, 1, 3), quest("b", Playstyle::builder, 2, 2),
                 quest("c", Playstyle::strategist, 0, 0)});
    EXPECT_EQ(o.panel.visibleQuests().size(), 2);
    EXPECT_EQ(o.panel.showAllButtonText(), "Show All (3)");
    o.panel.toggleShowAllQuests();
    EXPECT_EQ(o.panel.visibleQuests().size(), 3);
    EXPECT_EQ(o.panel.showAllButtonText(), "Show Top");
    // The choice to show all is separate from the expanded state, so opening and closing the panel
    // must not reset it.
    o.panel.expand();
    o.panel.collapse();
    EXPECT_TRUE(o.panel.showAllQuests());

    const auto rows = o.panel.visibleQuests();
    const auto ready = rows[0].toMap();
    // b is second in the world's list but first here, because it can be claimed while a stands at
    // 1/3.
    EXPECT_EQ(ready["id"].toString(), "b");
    EXPECT_TRUE(ready["isReady"].toBool());
    EXPECT_EQ(ready["emoji"].toString(), "🔨");
    EXPECT_EQ(ready["rewardText"].toString(), "+5 ⬡ • +50 XP");
    EXPECT_EQ(ready["color"].value<QColor>(), QColor(0xF5, 0x9E, 0x0B));
    // The other rows are found by id, so their order is left open.
    for (const auto& row : rows) {
        const auto map = row.toMap();
        if (map["id"] == "c") {
            EXPECT_DOUBLE_EQ(map["fraction"].toDouble(), 1);
        }
        if (map["id"] == "a") {
            EXPECT_EQ(map["progressText"].toString(), "1/3");
        }
    }
}

TEST(ObjectivesPanel, ExpandingAndCollapsingPlayTheLightHaptic) {
    Objectives o;
    // Drops the cues recorded during set-up, so that the two expected below can only come from
    // expand and collapse.
    o.clearRecords();
    QSignalSpy faces(&o.panel, &ObjectivesPresenter::isExpandedChanged);
    o.panel.expand();
    EXPECT_TRUE(o.panel.isExpanded());
    o.panel.collapse();
    EXPECT_FALSE(o.panel.isExpanded());
    EXPECT_EQ(faces.count(), 2);
    EXPECT_EQ(o.feedback->cues, (Cues{"genericHaptic", "genericHaptic"}));
}

TEST(ObjectivesPanel, AClaimPaysThenAnnouncesSavesAndNotifiesInThatOrder) {
    Objectives o;
    o.world().setPlaystyleMastery(PlaystyleMasteryState(Playstyle::explorer, 10, 1, 0));
    o.setQuests({quest("a", Playstyle::explorer, 3, 3), quest("b", Playstyle::explorer, 0, 3)});
    // This must come after the set-up writes and before the claim, or their records would mix with
    // the claim's.
    o.clearRecords();
    const auto reserve = o.reserve();
    const auto version = o.vm().stateVersion();

    std::vector<std::string> steps;
    QObject::connect(&o.vm(), &GameViewModel::statusBannerChanged, [&] { steps.push_back("banner"); });
    // Each listener also looks at the saved data at the moment it runs. "version" means the claim
    // was not yet saved, and plain "notify" means it was, so the expected list places the save
    // between those two signals without a signal of its own.
    QObject::connect(&o.vm(), &GameViewModel::stateVersionChanged, [&] {
        steps.push_back(o.saved().find("\"isClaimed\":true") == std::string::npos ? "version" : "version after save");
    });
    QObject::connect(&o.vm(), &GameViewModel::localPlayerChanged, [&] {
        steps.push_back(o.saved().find("\"isClaimed\":true") == std::string::npos ? "notify before save" : "notify");
    });

    o.panel.claimQuest(QStringLiteral("a"));
    EXPECT_EQ(steps, (std::vector<std::string>{"banner", "version", "notify"}));
    EXPECT_EQ(o.vm().statusBanner(), "🏆 Quest a Claimed! +5 HX & +50 XP");
    EXPECT_TRUE(o.vm().hasPendingBannerDismissal());
    // The whole claim costs exactly one version step, though it changes the quest, the reserve and
    // the mastery.
    EXPECT_EQ(o.vm().stateVersion(), version + 1);
    EXPECT_EQ(o.reserve(), reserve + 5);
    EXPECT_EQ(o.feedback->cues, (Cues{"triggerClaimWild"}));

    // A refused claim (claimed already, never completed, unknown) changes nothing.
    for (const char* id : {"a", "b", "zzz"}) {
        // Cleared for each id, so that one refusal cannot hide behind the records of another.
        steps.clear();
        o.clearRecords();
        o.panel.claimQuest(QString::fromLatin1(id));
        EXPECT_TRUE(steps.empty()) << id;
        EXPECT_TRUE(o.feedback->cues.empty()) << id;
    }
    EXPECT_EQ(o.vm().stateVersion(), version + 1);
}

TEST(ObjectivesPanel, AClaimThatRaisesTheTierAnnouncesTheTier) {
    Objectives o;
    // 90 XP plus the reward of 50 makes 140, which passes the tier 2 threshold of 100. The banner
    // then names the tier instead of the quest.
    o.world().setPlaystyleMastery(PlaystyleMasteryState(Playstyle::explorer, 90, 1, 0));
    o.setQuests({quest("a", Playstyle::explorer, 1, 1)});
    o.panel.claimQuest(QStringLiteral("a"));
    EXPECT_EQ(o.vm().statusBanner(), "🌟 Mastery Tier 2 Unlocked! +5 HX & +50 XP");
}

TEST(ObjectivesPanel, SwitchingThePlaystyleKeepsTheTierAndSaysSo) {
    Objectives o;
    o.world().setPlaystyleMastery(PlaystyleMasteryState(Playstyle::explorer, 150, 2, 1));
    o.vm().bumpStateVersion();
    o.clearRecords();
    const auto version = o.vm().stateVersion();
    // The playstyle is passed by the same text that a chip carries under "playstyle".
    o.panel.activateOrSwitchPlaystyle(QStringLiteral("Builder"));
    EXPECT_EQ(o.vm().statusBanner(), "Activated Builder Mastery • Tier 2");
    EXPECT_EQ(o.feedback->cues, (Cues{"genericHaptic"}));
    EXPECT_EQ(o.vm().stateVersion(), version + 1);
    EXPECT_EQ(o.panel.playstyleEmoji(), "🔨");
    EXPECT_TRUE(o.panel.playstyleChips()[1].toMap()["isActive"].toBool());

    // The active chip again: the banner again.
    o.vm().setStatusBanner(std::nullopt);
    // The banner was cleared just before, so finding it again shows that the repeated call set it.
    o.panel.activateOrSwitchPlaystyle(QStringLiteral("Builder"));
    EXPECT_EQ(o.vm().statusBanner(), "Activated Builder Mastery • Tier 2");

    o.clearRecords();
    // A name that matches no playstyle is ignored, without even the haptic.
    o.panel.activateOrSwitchPlaystyle(QStringLiteral("Wizard"));
    EXPECT_TRUE(o.feedback->cues.empty());
}

TEST(ObjectivesPanel, StreamingFiguresComeFromTheYieldManager) {
    Objectives o;
    const auto& manager = *o.world().streamingYieldManager();
    // The expected rate is asked of the manager with the same player and tiles, so the test does
    // not depend on how the starting world is laid out.
    const auto per10 = manager.totalYieldRatePer10Minutes(local, o.world().tiles());
    EXPECT_EQ(o.panel.rateText(), QString("+%1 HX/10m").arg(per10));

    // A besieged tile streams nothing.
    o.own({0, 1}, local, 3);
    const auto withTile = o.panel.streamingRatePer10m();
    o.editTile({0, 1}, [](HexTile& t) { t.isUnderSiege = true; });
    // The tile at (0, 1) had added 1 HX per ten minutes, so the siege takes exactly 1 off the
    // total.
    EXPECT_EQ(o.panel.streamingRatePer10m(), withTile - 1);

    // Read after the siege edit, so that it describes the same tiles as the panel's answer.
    const auto states = manager.activeStates(local, o.world().tiles());
    EXPECT_EQ(o.panel.hasNextTileCycle(), !states.empty());
    if (!states.empty()) {
        EXPECT_TRUE(o.panel.nextTileCycleText().startsWith("Next +1 ⬡ in ")) << o.panel.nextTileCycleText().toStdString();
    }
}

} // namespace TESSAVO_FILE_LOCAL
} // namespace tessavo
