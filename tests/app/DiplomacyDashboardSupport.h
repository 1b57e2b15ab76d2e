/*
 * Puts a diplomacy presenter on top of the rival world and gives tests short ways to change that
 * world. The helpers write to the engine, and the presenter then reads the result through the
 * diplomacy half of the view model. Player changes go through a copy that is registered again,
 * because editing the copy alone would leave the engine as it was.
 */
#pragma once

// The diplomacy dashboard's presenter over the rival world, for its tests.

#include "GameViewModelRivalWorld.h"
#include "Views/Hub/DiplomacyDashboardPresenter.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tessavo::testing::dashboard {

using Presenter = DiplomacyDashboardPresenter;
using Titles = std::vector<std::string>;

inline const std::string localID = GameWorldEngine::localPlayerID;
inline const std::string rivalID = RivalWorldHarness::rivalID;

inline PlayerState makePlayer(const std::string& id, const std::string& name) {
    PlayerState player;
    player.id = id;
    player.displayName = name;
    player.factionColorHex = "#445566";
    player.isAI = true;
    return player;
}

inline Titles titles(const std::vector<Presenter::ActionButton>& buttons) {
    Titles out;
    for (const auto& button : buttons) out.push_back(button.title);
    return out;
}

// The dashboard over the rival world: the local home at (0, 0) and an own tile at (1, 0) beside "Rival Realm"
// at (2, 0) and (3, 0).
struct Dashboard : RivalWorldHarness {
    // The base class is constructed first, so the view model is there to be handed over.
    Dashboard() { presenter.setDiplomacy(&vm().diplomacy()); }

    GameWorldEngine& engine() { return vm().engine(); }
    void addFaction(const std::string& id, const std::string& name, DiplomaticRelation relation) {
        engine().registerPlayer(makePlayer(id, name));
        engine().setDiplomaticRelation(relation, localID, id);
    }
    void relateRival(DiplomaticRelation relation) { engine().setDiplomaticRelation(relation, localID, rivalID); }
    void setLocal(const std::function<void(PlayerState&)>& change) {
        PlayerState local = *engine().player(localID);
        change(local);
        engine().registerPlayer(local);
    }
    void setRivalBalance(std::int64_t hx) {
        PlayerState rival = *engine().player(rivalID);
        rival.hxBalance = hx;
        engine().registerPlayer(rival);
    }
    // Builds the cards afresh on each call. An unknown id marks the test as failed but lets it run
    // on with an empty card.
    Presenter::FactionCard card(const std::string& id) {
        for (const auto& card : presenter.factionCards())
            if (card.id == id) return card;
        ADD_FAILURE() << "no card for " << id;
        return {};
    }
    std::optional<std::string> line() const { return presenter.state().actionFeedbackMessage; }

    // Destroyed before the base class, so the presenter is gone before the view model it points
    // into.
    Presenter presenter;
};

} // namespace tessavo::testing::dashboard
