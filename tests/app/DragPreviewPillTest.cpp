/*
 * Checks the pill shown while a tile is dragged, first by calling the pill function directly, then
 * through the presenter that follows a live drag. DragWorld gives the function tests two
 * neighbouring tiles, which each test shapes before it asks for the pill. The expected amounts
 * start from the source's HX less the 1 that stays behind. The presenter test instead drives the
 * selection and edits tiles, and expects the text to follow by itself.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "GameViewModelBoardSupport.h"
#include "ViewModels/EngineWorldReads.h"
#include "Views/HUD/DragPreviewPill.h"
#include "Views/HUD/DragPreviewPresenter.h"

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using namespace testing;
using hud::DragPreviewCase;
using hud::DragRangedReach;

// A drag from an own tile at `source` over tiles laid out by each case, well away from the home base.
struct DragWorld : BoardHarness {
    const HexCoordinate source{10, 0};
    const HexCoordinate target{11, 0};

    HexTile tile(const HexCoordinate& at) { return world().tiles().at(at); }
    // Reads the world afresh on each call, so edits made before it show in the pill. The reach
    // goes in as a callback, which lets the function ask for the weapon only when it needs it;
    // nullopt stands for a source with no ranged attack.
    hud::DragPreviewPill pill(std::optional<DragRangedReach> reach = std::nullopt) {
        EngineWorldReads reads(world());
        return hud::dragPreviewPill(tile(source), tile(target), reads, [reach] { return reach; });
    }
    std::int64_t capacity() { return world().maxTileHXCapacity(target, local); }
};

// The source offers its HX less 1, and a friendly target cuts that to the room it has left: from 5
// HX the offer is 4, so a room of 2 gives +2 and a room of 7 gives +4. No room at all, or a siege
// on the target alone, replaces the amount with a gold notice.
TEST(DragPreviewPill, WildAndFriendlyTargetsMoveWhatTheSourceCanSpare) {
    struct Case {
        const char* name;
        std::int64_t sourceHX;
        std::optional<std::string> targetOwner;
        // Room left on a friendly target, from its capacity.
        std::int64_t room;
        bool targetBesieged;
        bool sourceBesieged;
        std::string text;
        bool isGold;
    };
    const std::vector<Case> cases{
        {"wild from 5", 5, std::nullopt, 0, false, false, "Capture • Move ⬡4 HX", false},
        // A source of 1 HX still shows 1, although the command will refuse it.
        {"wild from 1", 1, std::nullopt, 0, false, false, "Capture • Move ⬡1 HX", false},
        {"room below the committed", 5, local, 2, false, false, "Transfer • Move +2 ⬡", false},
        {"room above the committed", 5, local, 7, false, false, "Transfer • Move +4 ⬡", false},
        {"full target", 5, local, 0, false, false, "At Max Capacity", true},
        {"besieged target", 5, local, 3, true, false, "Blocked by Siege", true},
        {"both besieged: no block", 5, local, 3, true, true, "Transfer • Move +3 ⬡", false},
        {"both besieged and full", 5, local, 0, true, true, "At Max Capacity", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DragWorld w;
        w.own(w.source, local, c.sourceHX);
        w.editTile(w.source, [&](HexTile& t) { t.isUnderSiege = c.sourceBesieged; });
        if (c.targetOwner) {
            // Works back from the capacity, so the cases hold whatever number the world gives:
            // room 0 fills the target exactly.
            const auto targetHX = w.capacity() - c.room;
            w.own(w.target, *c.targetOwner, targetHX);
            w.editTile(w.target, [&](HexTile& t) { t.isUnderSiege = c.targetBesieged; });
        } else {
            w.editTile(w.target, [](HexTile& t) { t.ownership = TileOwnership::wild(); });
        }
        const auto pill = w.pill();
        EXPECT_EQ(pill.text, c.text);
        EXPECT_EQ(pill.isTextGold, c.isGold);
        // Case, accent and symbol follow the target's owner even when the text is a gold notice.
        if (c.targetOwner) {
            EXPECT_EQ(pill.previewCase, DragPreviewCase::friendly);
            EXPECT_EQ(pill.accent, "strideEmerald");
            EXPECT_EQ(pill.symbol, "arrow.triangle.turn.up.right.diamond.fill");
        } else {
            EXPECT_EQ(pill.previewCase, DragPreviewCase::wild);
            EXPECT_EQ(pill.accent, "electricCyan");
            EXPECT_EQ(pill.symbol, "flag.fill");
        }
    }
}

// The power is the committed HX plus the attack level: 3 HX at level 0 commit 2 and show 2, while
// 1 HX at level 2 still counts as 1 and shows 3.
TEST(DragPreviewPill, HostileTargetsShowTheOddsOrThePowerComparison) {
    struct Case {
        const char* name;
        std::int64_t sourceHX;
        std::int64_t attackLevel;
        std::int64_t rivalHX;
        // "odds": "Attack <win%> • ⚔️ +<estimate>"; else the exact text.
        std::string expected;
    };
    const std::vector<Case> cases{
        {"within reach", 12, 0, 1, "odds"},
        // Defence at least 2 above the attack: the estimate is 0.
        {"outmatched", 3, 0, 9, "Attack 0% • ⚔️2 vs 🛡️<defence>"},
        // Fewer than 2 HX: the engine gives no odds; the power counts the attack level.
        {"no odds", 1, 2, 4, "Attack 0% • ⚔️3 vs 🛡️<defence>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DragWorld w;
        w.own(w.source, local, c.sourceHX);
        w.editTile(w.source, [&](HexTile& t) { t.attackLevel = c.attackLevel; });
        w.addRival("rival", w.target, c.rivalHX);
        const auto pill = w.pill();
        EXPECT_EQ(pill.previewCase, DragPreviewCase::hostile);
        EXPECT_EQ(pill.accent, "hostileCrimson");
        EXPECT_EQ(pill.symbol, "hexagon.fill");
        EXPECT_FALSE(pill.isTextGold);
        if (c.expected == "odds") {
            // Asked for the HX the drag would commit, 11 of the 12; with another amount the
            // estimate could differ from the pill's.
            const auto odds = w.world().calculateCombatOdds(w.source, w.target, c.sourceHX - 1);
            ASSERT_TRUE(odds);
            // A zero estimate would put the pill in its other form, so the case must first prove
            // to be a winning one.
            ASSERT_GT(odds->attackerSurvivingEstimate, 0);
            EXPECT_EQ(pill.text, "Attack 100% • ⚔️ +" + std::to_string(odds->attackerSurvivingEstimate));
        } else {
            std::string expected = c.expected;
            // The defence comes from the world, as it need not equal the rival's HX; 9 is the
            // length of the placeholder.
            const auto defence = std::to_string(w.world().effectiveDefense(w.tile(w.target)));
            expected.replace(expected.find("<defence>"), 9, defence);
            EXPECT_EQ(pill.text, expected);
        }
    }
}

// The target belongs to a rival in each case, yet the weapon decides the pill once its reach holds
// the hex. Of 6 HX, 5 are fired.
TEST(DragPreviewPill, ARangedTargetWinsOverTheOwnerOfTheHex) {
    struct Case {
        RangedAttackKind kind;
        std::string text;
        std::string symbol;
    };
    const std::vector<Case> cases{
        {RangedAttackKind::directionalBeam, "⚡️ Beam • Fire 5 ⬡", "bolt.horizontal.fill"},
        {RangedAttackKind::directionalBeamExplode, "💥 Blast Beam • Fire 5 ⬡", "burst.fill"},
        {RangedAttackKind::mortar, "☄️ Mortar • Fire 5 ⬡", "scope"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        DragWorld w;
        w.own(w.source, local, 6);
        w.addRival("rival", w.target, 2);
        const auto pill = w.pill(DragRangedReach{c.kind, {w.target}});
        EXPECT_EQ(pill.previewCase, DragPreviewCase::ranged);
        EXPECT_EQ(pill.text, c.text);
        EXPECT_EQ(pill.symbol, c.symbol);
        EXPECT_EQ(pill.accent, "orange");
    }

    // A hex outside the weapon's reach is judged by its owner.
    DragWorld w;
    w.own(w.source, local, 6);
    w.addRival("rival", w.target, 2);
    // The reach holds only the next hex along, so there is a weapon but it does not apply to this
    // target.
    const auto outside = w.pill(DragRangedReach{RangedAttackKind::directionalBeam, {HexCoordinate{12, 0}}});
    EXPECT_EQ(outside.previewCase, DragPreviewCase::hostile);
    EXPECT_TRUE(outside.text.starts_with("Attack ")) << outside.text;
}

TEST(DragPreviewPill, NoTileUnderThePointerCancelsWithoutAskingForTheWeapon) {
    DragWorld w;
    w.own(w.source, local, 6);
    int asked = 0;
    EngineWorldReads reads(w.world());
    const auto pill = hud::dragPreviewPill(w.tile(w.source), std::nullopt, reads, [&asked] {
        ++asked;
        return std::optional<DragRangedReach>();
    });
    // The extra parentheses keep the commas of the braced value from splitting the macro's
    // arguments.
    EXPECT_EQ(pill, (hud::DragPreviewPill{DragPreviewCase::cancel, "Cancel", "arrow.uturn.backward.circle.fill",
                                          "textSecondary", false}));
    EXPECT_EQ(asked, 0);
}

// The presenter is never told to refresh; each new text comes from a change in the selection or
// the world.
TEST(DragPreviewPresenter, FollowsTheSelectionsDragAndItsWeapon) {
    BoardHarness h;
    DragPreviewPresenter presenter;
    presenter.setSelection(&h.vm().selection());
    presenter.setTileCommands(&h.vm().tileCommands());
    EXPECT_FALSE(presenter.hasPill());

    // A beam on the home base with a rival in its line.
    const HexCoordinate home{0, 0}, rival{2, 0};
    h.own(home, local, 5);
    h.editTile(home, [](HexTile& t) {
        t.improvement = RegionalImprovement::beam;
        t.structureTier = 2;
    });
    h.addRival("rival", rival, 3);
    // Without a usable weapon the rival's hex would give the hostile pill, so the setup is proved
    // first.
    ASSERT_TRUE(h.vm().tileCommands().directRangedSpec(home));

    QSignalSpy changes(&presenter, &DragPreviewPresenter::textChanged);
    h.vm().selection().setActiveDragSourceHex(home);
    EXPECT_TRUE(presenter.isCancel());
    EXPECT_EQ(presenter.text(), "Cancel");
    h.vm().selection().setActiveDragTargetHex(rival);
    EXPECT_EQ(presenter.text(), "⚡️ Beam • Fire 4 ⬡");
    EXPECT_EQ(presenter.accent(), "orange");
    EXPECT_GE(changes.count(), 2);

    // A hex the world holds no tile for cancels; a world change re-reads the source.
    h.vm().selection().setActiveDragTargetHex(HexCoordinate{40, 40});
    EXPECT_TRUE(presenter.isCancel());
    h.vm().selection().setActiveDragTargetHex(HexCoordinate{1, 0});
    h.editTile(HexCoordinate{1, 0}, [](HexTile& t) { t.ownership = TileOwnership::wild(); });
    EXPECT_EQ(presenter.text(), "Capture • Move ⬡4 HX");
    // The selection stays as it was, so the new amount, 7 less 1, can only come from the world
    // change.
    h.editTile(home, [](HexTile& t) { t.hx = 7; });
    EXPECT_EQ(presenter.text(), "Capture • Move ⬡6 HX");

    // The drag ends.
    h.vm().selection().setActiveDragSourceHex(std::nullopt);
    EXPECT_FALSE(presenter.hasPill());
}

} // namespace TESSAVO_FILE_LOCAL
} // namespace tessavo
