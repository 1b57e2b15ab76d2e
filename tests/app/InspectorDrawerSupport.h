#pragma once

// The inspector drawer's presenter over a board set up far east of the local home, for its tests.

#include "GameViewModelBoardSupport.h"
#include "ViewModels/PresenterSources.h"
#include "Views/Inspector/InspectorDrawerPresenter.h"
#include "Views/Inspector/InspectorDrawerSections.h"

#include <string>
#include <vector>

namespace tessavo::testing::inspector_drawer {

using IDs = std::vector<std::string>;

// The local home stands at (0, 0); the situations are set up far east of it, around (10, 0), whose
// neighbours are (11, 0), (11, -1), (10, -1), (9, 0), (9, 1) and (10, 1).
struct Drawer : BoardHarness {
    static constexpr HexCoordinate at{10, 0};
    static constexpr HexCoordinate east{11, 0}, northEast{11, -1}, northWest{10, -1}, west{9, 0}, southWest{9, 1};

    Drawer() {
        presenter.setSelection(&vm().selection());
        presenter.setDiplomacy(&vm().diplomacy());
        presenter.setReads(&vm().presenterSources());
        presenter.setCommands(&vm().presenterSources());
    }

    void select(const HexCoordinate& hex) { vm().selection().setSelectedCoordinate(hex); }
    drawer::Reads reads() { return {vm().presenterSources(), vm().selection()}; }
    IDs ids() { return drawer::sectionIDs(drawer::composeSections(reads(), at)); }
    HexTile tile() { return world().tile(at); }
    void structure(const HexCoordinate& hex, RegionalImprovement improvement, std::int64_t tier) {
        editTile(hex, [&](HexTile& t) {
            t.improvement = improvement;
            t.structureTier = tier;
        });
    }
    void setKarma(std::int64_t karma) { world().adjustDiplomacyKarma(local, karma - world().player(local)->diplomacyKarma); }
    void relation(const std::string& id, DiplomaticRelation relation) {
        world().setDiplomaticRelation(relation, local, id);
        vm().bumpStateVersion();
    }

    InspectorDrawerPresenter presenter;
};
} // namespace tessavo::testing::inspector_drawer
