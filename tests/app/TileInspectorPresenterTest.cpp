/*
 * Checks which buttons the inspector's bar offers, in which order and in which state, for own,
 * wild and rival tiles. Most cases are table rows: a row shapes a fresh rival world and names a
 * tile, then runBarCases selects it and compares the whole bar as short texts. The remaining tests
 * keep one world and change the drawer, the tile or the relation between readings, or look at the
 * fields of a single button.
 */
#include <gtest/gtest.h>

#include "GameViewModelRivalWorld.h"
#include "PresenterInputsSupport.h"
#include "Services/HexInteractionStateMachine.h"
#include "Views/Inspector/TileInspectorPresenter.h"

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using testing::RivalWorldHarness;
const std::string local = GameWorldEngine::localPlayerID;
constexpr HexCoordinate ownBorder = RivalWorldHarness::ownBorder;
constexpr HexCoordinate rivalBorder = RivalWorldHarness::rivalBorder;
constexpr HexCoordinate rivalHome = RivalWorldHarness::rivalHome;

// The rival world (own home base at (0, 0), own (1, 0) next to the rival's (2, 0), the rival's home at (3, 0))
// with an inspector on it. Each case shapes the world, selects a tile and reads the bar.
struct Inspector : RivalWorldHarness {
    Inspector() {
        // Set to 5 so that the home base outranks the border tile's 4 HX as a source. The numbers
        // in the Claim titles rest on this.
        own({0, 0}, local, 5);
        testing::handInputs(presenter, &vm());
    }
    // Lets go of the view model before the base class destroys it.
    ~Inspector() { testing::handInputs(presenter, nullptr); }

    void select(const HexCoordinate& hex) { vm().selection().setSelectedCoordinate(hex); }
    void setReserve(std::int64_t hx) {
        // Works on a copy and registers it again under the same player, replacing the old balance.
        // The local player has to exist already, since the lookup is used unchecked.
        PlayerState player = *vm().engine().player(local);
        player.hxBalance = hx;
        vm().engine().registerPlayer(player);
        vm().bumpStateVersion();
    }
    // Puts the structure straight onto the tile, with no cost and no rules applied. Ownership is
    // kept, so the tile must already belong to whoever the case needs.
    void build(const HexCoordinate& at, RegionalImprovement improvement, std::int64_t tier, std::int64_t hx) {
        auto tile = vm().engine().tile(at);
        tile.improvement = improvement;
        tile.structureTier = tier;
        tile.hx = hx;
        vm().engine().setTile(tile);
    }
    // Sets the relation between the local player and the harness's rival; other factions are not
    // touched.
    void relate(DiplomaticRelation relation) { vm().engine().setDiplomaticRelation(relation, local, rivalID); }
    void makeWild(const HexCoordinate& at) {
        auto tile = vm().engine().tile(at);
        tile.ownership = TileOwnership::wild();
        tile.hx = 0;
        // The flag on the tile goes, but the engine still counts the home base as placed. That is
        // what separates lost territory from a game not yet started.
        tile.isHomeBase = false;
        vm().engine().setTile(tile);
    }

    // "kind title" and " (off)" when disabled, " (active)" when active, left to right.
    std::vector<std::string> bar() const {
        std::vector<std::string> shown;
        // Order matters, since the texts are compared as a list. An empty list means a bar without
        // buttons.
        for (const auto& b : presenter.dockButtons())
            shown.push_back(b.kind + " " + b.title + (b.enabled ? "" : " (off)") + (b.active ? " (active)" : ""));
        return shown;
    }
    const InspectorDockButton* button(const std::string& id) const {
        // The result points to one shared copy, so it stays valid after the loop. The next call
        // that finds a button overwrites it, so read one button before asking for another. An
        // unknown id gives null.
        static InspectorDockButton found;
        for (const auto& b : presenter.dockButtons())
            if (b.id == id) return &(found = b);
        return nullptr;
    }

    TileInspectorPresenter presenter;
};

using Bar = std::vector<std::string>;

// expected uses the format of bar(), so one text fixes kind, title, enabled and active together.
struct BarCase {
    const char* situation;
    std::function<HexCoordinate(Inspector&)> arrange;
    Bar expected;
};

void runBarCases(const std::vector<BarCase>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.situation);
        Inspector w;
        // arrange finishes before the selection is made, so the tile is selected in its final
        // state.
        w.select(c.arrange(w));
        EXPECT_EQ(w.bar(), c.expected);
    }
}

TEST(OwnedTileBar, StructureButtonThenStackOrTheMaxPill) {
    // A plain or tier-1 tile holds 10 HX: at 9 it still offers Stack, at 10 the pill. Upgrading to
    // tier 2 also needs 10, so a ready upgrade comes with the pill. At tier 2 a tile with 11 HX
    // still has room, and the upgrade asks for 12. At tier 3 the button names the structure and
    // offers no upgrade.
    runBarCases({
        {"plain tile below capacity", [](Inspector&) { return HexCoordinate{1, 0}; },
         {"secondary Build", "holdToPour Stack"}},
        {"no reserve HX", [](Inspector& w) { w.setReserve(0); return HexCoordinate{1, 0}; },
         {"secondary Build", "holdToPour Stack (off)"}},
        {"one reserve HX", [](Inspector& w) { w.setReserve(1); return HexCoordinate{1, 0}; },
         {"secondary Build", "holdToPour Stack"}},
        {"exactly at capacity", [](Inspector& w) { w.own({1, 0}, local, 10); return HexCoordinate{1, 0}; },
         {"secondary Build", "pill Max HX (10) (off)"}},
        {"one below capacity", [](Inspector& w) { w.own({1, 0}, local, 9); return HexCoordinate{1, 0}; },
         {"secondary Build", "holdToPour Stack"}},
        {"tier-1 spring short of HX",
         [](Inspector& w) { w.build({1, 0}, RegionalImprovement::spring, 1, 7); return HexCoordinate{1, 0}; },
         {"secondary Upgrade T2 · 7/10", "holdToPour Stack"}},
        {"tier-1 spring with enough HX",
         [](Inspector& w) { w.build({1, 0}, RegionalImprovement::spring, 1, 10); return HexCoordinate{1, 0}; },
         {"primary Upgrade T2 · 10/10", "pill Max HX (10) (off)"}},
        {"tier-2 structure needs 12",
         [](Inspector& w) { w.build({1, 0}, RegionalImprovement::market, 2, 11); return HexCoordinate{1, 0}; },
         {"secondary Upgrade T3 · 11/12", "holdToPour Stack"}},
        {"tier-3 structure",
         [](Inspector& w) { w.build({1, 0}, RegionalImprovement::beam, 3, 4); return HexCoordinate{1, 0}; },
         {"secondary Beam T3", "holdToPour Stack"}},
        {"aiming from this tile replaces the bar",
         [](Inspector& w) {
             w.build({1, 0}, RegionalImprovement::artillery, 1, 6);
             // The session's source is the selected tile, so cancelling is the one button left and
             // even Stack goes.
             w.vm().selection().setActiveRangedTargeting(RangedTargetingSession{{1, 0}, RangedAttackKind::mortar, 5, {{3, 0}}});
             return HexCoordinate{1, 0};
         },
         {"secondary Cancel Mortar (active)"}},
        {"aiming from another tile leaves it",
         [](Inspector& w) {
             // The aim starts at the home base while (1, 0) is selected, so it must not touch this
             // bar.
             w.vm().selection().setActiveRangedTargeting(RangedTargetingSession{{0, 0}, RangedAttackKind::directionalBeam, 4, {}});
             return HexCoordinate{1, 0};
         },
         {"secondary Build", "holdToPour Stack"}},
    });
}

TEST(OwnedTileBar, TheOpenDrawerTurnsTheStructureButtonIntoItsHideButton) {
    Inspector w;
    w.select({1, 0});
    // The same button that opens the drawer has to close it again, so its title turns to Hide and
    // it is shown active.
    w.presenter.toggleExpanded();
    EXPECT_EQ(w.bar(), (Bar{"secondary Hide Build (active)", "holdToPour Stack"}));
    EXPECT_EQ(w.button("build")->symbol, "chevron.down");

    // The tile changes under an open drawer. With a structure on it, the drawer holds details and
    // the title follows.
    w.build({1, 0}, RegionalImprovement::spring, 1, 7);
    EXPECT_EQ(w.bar(), (Bar{"secondary Hide Details (active)", "holdToPour Stack"}));
    // The ready upgrade does not change with the drawer.
    w.build({1, 0}, RegionalImprovement::spring, 1, 10);
    // At 10 of 10 HX the upgrade can be bought, and that outranks the Hide title even though the
    // drawer is still open.
    EXPECT_EQ(w.bar()[0], "primary Upgrade T2 · 10/10");
    w.build({1, 0}, RegionalImprovement::spring, 3, 4);
    EXPECT_EQ(w.bar()[0], "secondary Hide Details (active)");
}

TEST(WildTileBar, ByTerritoryDistanceAndMarchSource) {
    // The claim commits all but one HX of the source: 5 gives 4, 2 gives 1. A source of 1 has
    // nothing to send, so its place is taken by the Stack button, which needs reserve. The Source
    // button appears where two own tiles touch the target and there is something to choose.
    runBarCases({
        // (1, -1) touches the home base (5 HX) and (1, 0) (4 HX): the stronger marches.
        {"two adjacent own tiles", [](Inspector&) { return HexCoordinate{1, -1}; },
         {"secondary Source", "primary Claim 4 HX"}},
        {"one adjacent own tile", [](Inspector&) { return HexCoordinate{-1, 0}; }, {"primary Claim 4 HX"}},
        {"a source of 2 HX marches 1",
         [](Inspector& w) { w.own({0, 0}, local, 2); return HexCoordinate{-1, 0}; }, {"primary Claim 1 HX"}},
        {"a source of 1 HX must be stacked first",
         [](Inspector& w) { w.own({0, 0}, local, 1); return HexCoordinate{-1, 0}; }, {"primary Stack Home Base"}},
        {"... and not without reserve",
         [](Inspector& w) { w.own({0, 0}, local, 1); w.setReserve(0); return HexCoordinate{-1, 0}; },
         {"primary Stack Home Base (off)"}},
        {"two steps away", [](Inspector&) { return HexCoordinate{-2, 0}; }, {}},
        {"no territory left after placing the home base",
         [](Inspector& w) {
             // Both own tiles have to go; with one left, a far tile like this would show an empty
             // bar.
             w.makeWild({0, 0});
             w.makeWild({1, 0});
             return HexCoordinate{-5, 2};
         },
         {"primary Respawn", "primary Re-Pick Base"}},
    });
}

TEST(WildTileBar, TheSourceButtonFollowsTheDrawerAndClaimFollowsTheViewModel) {
    Inspector w;
    w.select({1, -1});
    w.presenter.toggleExpanded();
    EXPECT_EQ(w.bar(), (Bar{"secondary Hide Source (active)", "primary Claim 4 HX"}));
    EXPECT_EQ(w.button("source")->symbol, "chevron.down");
    // The flag is compared with the view model's answer and not with a fixed value, so bar and
    // claim rule cannot drift apart.
    EXPECT_EQ(w.button("claim")->enabled, w.vm().selection().canClaimSelectedTile());
}

TEST(RivalTileBar, ByRelationAndAttackSource) {
    // The number on Attack is the source's HX less the one that stays: 4 gives 3, 10 gives 9, and
    // 1 leaves nothing, so the button is off. Stack feeds the source, so it is off when that tile
    // is full or the reserve is empty, while Attack needs no reserve.
    runBarCases({
        {"hostile, source of 4 HX",
         [](Inspector& w) { w.relate(DiplomaticRelation::hostile); return rivalBorder; },
         {"holdToPour Stack", "primary Attack (3)"}},
        {"hostile, source of 1 HX",
         [](Inspector& w) {
             w.relate(DiplomaticRelation::hostile);
             w.own(ownBorder, local, 1);
             return rivalBorder;
         },
         {"holdToPour Stack", "primary Attack (off)"}},
        {"hostile, source at capacity",
         [](Inspector& w) {
             w.relate(DiplomaticRelation::hostile);
             w.own(ownBorder, local, 10);
             return rivalBorder;
         },
         {"holdToPour Stack (off)", "primary Attack (9)"}},
        {"hostile, no reserve",
         [](Inspector& w) {
             w.relate(DiplomaticRelation::hostile);
             w.setReserve(0);
             return rivalBorder;
         },
         {"holdToPour Stack (off)", "primary Attack (3)"}},
        {"neutral with a source",
         [](Inspector& w) { w.relate(DiplomaticRelation::neutral); return rivalBorder; },
         {"holdToPour Stack", "primary Declare War"}},
        {"neutral without a source",
         [](Inspector& w) { w.relate(DiplomaticRelation::neutral); return rivalHome; }, {"secondary Diplomacy"}},
        {"hostile without a source",
         [](Inspector& w) { w.relate(DiplomaticRelation::hostile); return rivalHome; }, {"secondary Diplomacy"}},
        {"pact, even beside a strong source",
         [](Inspector& w) {
             w.relate(DiplomaticRelation::pact);
             // A source of 9 HX could easily attack, so the missing Attack button comes from the
             // pact alone.
             w.own(ownBorder, local, 9);
             return rivalBorder;
         },
         {"secondary Diplomacy"}},
        {"trade partner", [](Inspector& w) { w.relate(DiplomaticRelation::tradePartner); return rivalBorder; },
         {"secondary Diplomacy"}},
        {"coalition ally with a source",
         [](Inspector& w) { w.relate(DiplomaticRelation::coalitionAlly); return rivalBorder; },
         {"primary Stack Ally"}},
        {"coalition ally, no reserve, source of 1 HX",
         [](Inspector& w) {
             w.relate(DiplomaticRelation::coalitionAlly);
             w.setReserve(0);
             // The ally can be fed from the reserve or from the neighbouring source. Both are
             // ruled out here: the reserve is empty and the source has to keep its last HX.
             w.own(ownBorder, local, 1);
             return rivalBorder;
         },
         {"primary Stack Ally (off)"}},
        {"coalition ally, no reserve, source of 2 HX",
         [](Inspector& w) {
             w.relate(DiplomaticRelation::coalitionAlly);
             w.setReserve(0);
             // One HX more on the source is enough to turn the button on, with the reserve still
             // empty.
             w.own(ownBorder, local, 2);
             return rivalBorder;
         },
         {"primary Stack Ally"}},
    });
}

TEST(RivalTileBar, DiplomacyTintTellsAPartnerFromAStranger) {
    Inspector w;
    w.relate(DiplomaticRelation::pact);
    w.select(RivalWorldHarness::rivalBorder);
    EXPECT_EQ(w.button("diplomacy")->tint, "diplomaticTeal");
    w.relate(DiplomaticRelation::neutral);
    // The neutral case needs the rival's home, which touches no own tile. On the border tile a
    // neutral rival would bring up Declare War in place of Diplomacy.
    w.select(RivalWorldHarness::rivalHome);
    EXPECT_EQ(w.button("diplomacy")->tint, "textSecondary");
    // The source's Stack button pours onto the source, not onto the rival's tile, and its tap is the bar's.
    w.select(RivalWorldHarness::rivalBorder);
    const auto* stack = w.button("stackAttackSource");
    // Asserted before the fields are read, since a missing button gives a null pointer.
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->pourCoordinate, RivalWorldHarness::ownBorder);
    // With the tap overridden, a short press goes to the bar's own action, while a hold pours onto
    // the coordinate above.
    EXPECT_TRUE(stack->overridesTap);
    EXPECT_FALSE(stack->autoLiftIfCommandReady);
}

} // namespace TESSAVO_FILE_LOCAL
} // namespace tessavo
