/*
 * Runs one game action against the engine and returns what happened as a list of presentation
 * events. The work has three steps: read what the command may change, run the command, then
 * compare the engine with the earlier readings. Those readings are local values and the dispatcher
 * members here are static, so nothing is carried from one call to the next. A turn can touch many
 * tiles at once, so it is compared through the engine's journal and the rollback point instead of
 * a few copied values. An engine error passes straight through, and then no events are returned.
 */
#include "Dispatch/GameActionDispatcher.h"

#include "Engine/GameWorldEngine.h"
#include "Foundation/Variant.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace tessavo {
namespace {

using Ev = GamePresentationEvent;
using Events = std::vector<GamePresentationEvent>;

// An unknown player counts as 0, so a player who first appears during a command shows a gain equal
// to the whole new balance.
std::int64_t balanceOf(const GameWorldEngine& engine, const std::string& playerID) {
    const auto it = engine.players().find(playerID);
    return it == engine.players().end() ? 0 : it->second.hxBalance;
}

// Returns a copy, so a session read before a command can still be used after the command has
// changed or cleared it.
std::optional<StrideSession> activeStrideOf(const GameWorldEngine& engine, const std::string& playerID) {
    const auto it = engine.players().find(playerID);
    return it == engine.players().end() ? std::nullopt : it->second.activeStride;
}

// The last field is the signed change: 40 to 55 gives 15, and 40 to 30 gives -10. Nothing is
// clamped here.
Ev::TileReinforced reinforced(const HexCoordinate& coord, std::string playerID, std::int64_t oldHX,
                              std::int64_t newHX) {
    return {coord, std::move(playerID), oldHX, newHX, newHX - oldHX};
}

Ev::TileTradeUpdated tradeUpdated(const TileTradeOffer& offer) {
    return {offer.id, offer.proposerID, offer.recipientID, offer.offeredCoordinate, offer.requestedCoordinate,
            offer.status};
}

// A mine that went off under the actor: armed by someone else who is not the actor's ally, and gone after.
struct MineWatch {
    HexCoordinate coord;
    std::string actor;
    // A copy from construction time. The watch must therefore be built before the command runs, or
    // there is nothing to compare with.
    std::optional<TileTrapState> trapBefore;

    MineWatch(GameWorldEngine& engine, const HexCoordinate& c, const std::string& actorID)
        : coord(c), actor(actorID), trapBefore(engine.tile(c).trap) {}

    // Call after the command. Adds at most one event, and none when the tile held no trap at the
    // start.
    void collect(GameWorldEngine& engine, Events& out) const {
        if (!trapBefore || trapBefore->armedByPlayerID == actor) return;
        // The alliance is looked up after the command, so it reflects relations as the command
        // left them.
        if (engine.isAllied(actor, trapBefore->armedByPlayerID)) return;
        // A trap still on the tile did not go off.
        if (engine.tile(coord).trap) return;
        out.push_back(Ev::MineTriggered{coord, trapBefore->armedByPlayerID, actor, trapBefore->damageHX});
    }
};

// One walking step: the tile's owner and the actor's balance, before and after.
struct StepWatch {
    HexCoordinate coord;
    std::string actor;
    // Needed because the tile after the step shows who owns it, but not whether this step claimed
    // it.
    bool wildBefore;
    std::int64_t balanceBefore;

    // Both readings are taken here, so construct the watch before the command and ask for the
    // event afterwards.
    StepWatch(GameWorldEngine& engine, const HexCoordinate& c, const std::string& actorID)
        : coord(c), actor(actorID), wildBefore(engine.tile(c).ownership.isWild()),
          balanceBefore(balanceOf(engine, actorID)) {}

    Ev::StrideStepRecorded event(GameWorldEngine& engine) const {
        // True when the tile was wild and now belongs to the actor. A tile the actor already owned
        // gives false, and so does one that is still wild.
        const bool autoClaimed = wildBefore && engine.tile(coord).ownership.ownerID() == actor;
        // A step that costs more than it earns is reported as 0: a balance going from 100 to 97
        // gives 0, from 100 to 104 gives 4.
        return {coord, actor, autoClaimed, std::max<std::int64_t>(0, balanceOf(engine, actor) - balanceBefore)};
    }
};

// A Siphon standing before the turn, with its owner, in the order the tiles were walked then.
struct SiphonBefore {
    HexCoordinate coordinate;
    std::string ownerID;
};

// Has to run before the turn, which may remove a Siphon or change its owner. Siphons on tiles
// without an owner are left out, since a drain is judged by who owns the Siphon.
std::vector<SiphonBefore> siphonsOf(const GameWorldEngine& engine) {
    std::vector<SiphonBefore> out;
    for (const auto& [coordinate, tile] : engine.tiles())
        if (tile.improvement == RegionalImprovement::siphon)
            if (const auto owner = tile.ownership.ownerID()) out.push_back({coordinate, *owner});
    return out;
}

// The turn's events from what it wrote: `written` holds each tile written with the tile it held before
// (nullptr: none), `siphons` the Siphons before the turn in the order its tiles were walked.
Events turnEvents(GameWorldEngine& engine, const std::vector<std::pair<HexCoordinate, const HexTile*>>& written,
                  const std::vector<SiphonBefore>& siphons, const std::map<std::string, PlayerState>& playersBefore,
                  const std::map<std::string, ResourceBundle>& resourcesBefore) {
    Events out;
    const auto& tilesAfter = engine.tiles();
    // Looks a tile up without creating it; nullptr means the tile no longer exists after the turn.
    auto after = [&](const HexCoordinate& c) -> const HexTile* {
        const auto it = tilesAfter.find(c);
        return it == tilesAfter.end() ? nullptr : &it->second;
    };

    // Siege attrition: only a written tile can have lost HX.
    std::vector<HexCoordinate> sieged;
    for (const auto& [coord, was] : written) {
        // Tiles that are new or were wild had no owner to lose HX.
        if (!was || was->ownership.isWild()) continue;
        const HexTile& before = *was;
        const HexTile* now = after(coord);
        if (before.isUnderSiege) {
            // For a tile already under siege any loss counts. One that disappeared counts if it
            // held at least 1 HX, as all of it is then gone.
            if ((!now && before.hx >= 1) || (now && now->hx < before.hx)) sieged.push_back(coord);
        } else if (now && now->isUnderSiege && now->hx < before.hx) {
            // A siege that began during the turn counts too, but the tile must still exist, be
            // under siege now and hold less HX than before.
            sieged.push_back(coord);
        }
    }
    // Sorting by q, then r, makes the event independent of the order in which the tiles were
    // written: (1,0), (0,2), (0,1) becomes (0,1), (0,2), (1,0).
    std::sort(sieged.begin(), sieged.end(),
              [](const HexCoordinate& a, const HexCoordinate& b) { return a.q != b.q ? a.q < b.q : a.r < b.r; });
    if (!sieged.empty()) out.push_back(Ev::SiegeAttritionTicked{sieged, 1});

    // Siphon drain; a sieged tile counts as attrition only. Only a written tile can have been drained.
    if (!siphons.empty()) {
        // Index by coordinate for the neighbour lookups below. It borrows the tile pointers, so
        // whatever `written` points at must outlive this function's use of it.
        std::unordered_map<HexCoordinate, const HexTile*> writtenBefore;
        for (const auto& [coord, was] : written)
            if (was) writtenBefore.emplace(coord, was);
        const std::unordered_set<HexCoordinate> siegedSet(sieged.begin(), sieged.end());
        for (const auto& siphon : siphons) {
            // The turn's drain takes only the six neighbours, whatever the tier: a loss two hexes off was
            // someone else's doing and must not be drawn from this Siphon.
            for (const auto& c : siphon.coordinate.hexesWithin(1)) {
                // Without this, one loss would be shown both as attrition and as a drain.
                if (siegedSet.contains(c)) continue;
                const auto before = writtenBefore.find(c);
                if (before == writtenBefore.end()) continue;
                // The owner from before the turn is the one who lost the HX, even if the tile has
                // changed hands since. Tiles of the Siphon's own owner are skipped, which also
                // rules out the Siphon's own tile.
                const auto victim = before->second->ownership.ownerID();
                if (!victim || *victim == siphon.ownerID) continue;
                const auto relation = engine.diplomaticRelation(siphon.ownerID, *victim);
                // Pact partners and coalition allies are not shown as drained. The relation is
                // read after the turn.
                if (relation == DiplomaticRelation::pact || relation == DiplomaticRelation::coalitionAlly) continue;
                const HexTile* now = after(c);
                // A tile that is gone has no remaining HX to compare, so no drain is drawn for it.
                if (!now) continue;
                if (now->hx < before->second->hx)
                    out.push_back(Ev::SiphonDrained{siphon.coordinate, c, before->second->hx - now->hx});
            }
        }
    }

    // Yields, by player identifier.
    for (const auto& [playerID, player] : engine.players()) {
        // The walk is over the players as they are now; one missing from the earlier map is
        // measured against a balance of 0.
        const auto previous = playersBefore.find(playerID);
        const std::int64_t hxDifference =
            player.hxBalance - (previous == playersBefore.end() ? 0 : previous->second.hxBalance);
        const auto resourcesNow = engine.playerResources().find(playerID);
        const auto resourcesThen = resourcesBefore.find(playerID);
        ResourceBundle gained;
        // Each resource is compared on its own, so a loss in one does not reduce a gain in
        // another: wood 5 to 8 with water 4 to 2 reports wood 3 and no water.
        for (const ResourceType type : {ResourceType::wood, ResourceType::water, ResourceType::stone}) {
            const std::int64_t now = resourcesNow == engine.playerResources().end() ? 0 : resourcesNow->second[type];
            const std::int64_t then = resourcesThen == resourcesBefore.end() ? 0 : resourcesThen->second[type];
            if (now - then >= 1) gained.set(type, now - then);
        }
        // A player who gained neither HX nor resources gets no event. One who lost HX but gained
        // wood still does, with the HX shown as 0.
        if (hxDifference <= 0 && gained.isEmpty()) continue;
        out.push_back(Ev::YieldStreamed{player.homeBaseCoordinate, playerID, std::max<std::int64_t>(0, hxDifference),
                                        gained});
    }
    return out;
}

// Takes the second list by value and moves its events out, so a caller can hand over a temporary
// without copying the events.
void append(Events& out, Events more) {
    out.insert(out.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

} // namespace

// Compares the two lists by quest identifier and reports each quest that is completed now and was
// not before, in the order of the later list.
Events GameActionDispatcher::newlyCompletedQuestEvents(const std::vector<RegionalQuest>& before,
                                                       const std::vector<RegionalQuest>& after) {
    Events out;
    for (const auto& quest : after) {
        if (!quest.isCompleted) continue;
        const auto previous = std::find_if(before.begin(), before.end(),
                                           [&](const RegionalQuest& q) { return q.id == quest.id; });
        // A quest absent from the earlier list passes this check, so one that was added and
        // completed by the same command is still reported.
        if (previous != before.end() && previous->isCompleted) continue;
        out.push_back(Ev::QuestCompleted{quest.id, quest.title, quest.rewardHX});
    }
    return out;
}

// For callers without a rollback point of their own. The point must be captured before the other
// overload runs the command.
Events GameActionDispatcher::applyAndDeriveEvents(const GameAction& action, GameWorldEngine& engine) {
    const GameWorldEngine::RollbackPoint before = engine.captureRollbackPoint();
    return applyAndDeriveEvents(action, engine, before);
}

// The parameter `before` is read in the turn branch at the end. Several other branches declare a
// local of the same name that holds a single earlier value, so check which one is in scope when
// editing.
Events GameActionDispatcher::applyAndDeriveEvents(const GameAction& action, GameWorldEngine& engine,
                                                  const GameWorldEngine::RollbackPoint& before) {
    using A = GameAction;
    // Reads the engine anew at each call, so the same expression gives the old value before the
    // dispatch and the new one after it.
    auto hx = [&](const HexCoordinate& c) { return engine.tile(c).hx; };
    // The quest list before the command; copied only for the cases that report quests.
    auto withQuests = [&](auto&& apply) {
        // This must be a copy: a reference would follow the engine's list, and both sides of the
        // comparison would then be the same.
        const std::vector<RegionalQuest> questsBefore = engine.activeQuests();
        Events out = apply();
        // Quest events follow the command's own events, so the deed is shown before the quest it
        // completed.
        append(out, newlyCompletedQuestEvents(questsBefore, engine.activeQuests()));
        return out;
    };
    auto diplomacy = [&](const std::string& actor, const std::string& target, DiplomaticRelation status) {
        // Dispatching first means a refused command throws before any event is built. The status
        // reported is the one passed in by the branch, not one read back from the engine.
        engine.dispatch(action);
        return Events{Ev::DiplomacyChanged{actor, target, status}};
    };

    return std::visit(
        Overloaded{
            [&](const A::ReinforceTile& a) {
                const auto before = hx(a.tile);
                engine.dispatch(action);
                return Events{reinforced(a.tile, a.playerID, before, hx(a.tile))};
            },
            [&](const A::UpgradeTileAttack& a) {
                // An attack upgrade is reported as a reinforcement, with whatever HX change the
                // upgrade caused on the tile.
                const auto before = hx(a.tile);
                engine.dispatch(action);
                return Events{reinforced(a.tile, a.playerID, before, hx(a.tile))};
            },
            [&](const A::UpgradeTileDefense& a) {
                // Reported in the same way as the attack upgrade.
                const auto before = hx(a.tile);
                engine.dispatch(action);
                return Events{reinforced(a.tile, a.playerID, before, hx(a.tile))};
            },
            [&](const A::ClaimWildTile& a) {
                std::optional<HexCoordinate> source = a.source;
                // A source named by the action wins. Otherwise the first adjacent owned tile is
                // used, unless the player's stride stands on the target: such a claim comes from
                // no other tile, so the source stays empty. It also stays empty when there is no
                // owned neighbour.
                if (!source) {
                    const auto stride = activeStrideOf(engine, a.playerID);
                    if (!(stride && stride->currentTile == a.target)) {
                        const auto neighbours = engine.adjacentOwnedTiles(a.playerID, a.target);
                        if (!neighbours.empty()) source = neighbours.front().coordinate;
                    }
                }
                // Read before the claim, so the event carries what the tile held at that moment.
                const ResourceBundle harvested = engine.tile(a.target).naturalResources;
                engine.dispatch(action);
                return Events{Ev::WildTileClaimed{source, a.target, a.playerID, hx(a.target), harvested}};
            },
            [&](const A::TransferFriendlyHX& a) {
                const auto before = hx(a.target);
                engine.dispatch(action);
                const auto after = hx(a.target);
                // Carries both the gain and the new total: a target going from 20 to 32 gives 12
                // and 32. A drop in HX is shown as a gain of 0.
                return Events{Ev::FriendlyHXTransferred{a.source, a.target, a.playerID,
                                                        std::max<std::int64_t>(0, after - before), after}};
            },
            [&](const A::LaunchTacticalAttack& a) {
                return withQuests([&] {
                    // Built before the dispatch because the attack itself may set off the mine and
                    // remove it.
                    const MineWatch mine(engine, a.target, a.playerID);
                    const auto resolution = engine.dispatch(action);
                    Events out;
                    // The mine goes into the list ahead of the attack result, so it is shown
                    // first.
                    mine.collect(engine, out);
                    if (resolution) out.push_back(Ev::TacticalAttackResolved{*resolution, hx(a.target)});
                    return out;
                });
            },
            [&](const A::BuildImprovement& a) {
                return withQuests([&] {
                    engine.dispatch(action);
                    // The tier is read after the build, so it is the one the engine actually set.
                    return Events{Ev::StructureBuilt{a.tile, a.playerID, a.improvement, engine.tile(a.tile).structureTier}};
                });
            },
            [&](const A::UpgradeStructure& a) {
                return withQuests([&] {
                    engine.dispatch(action);
                    const HexTile after = engine.tile(a.tile);
                    // The event needs an improvement to name; without one on the tile, the command
                    // stands but yields no structure event.
                    if (!after.improvement) return Events{};
                    return Events{Ev::StructureUpgraded{a.tile, a.playerID, *after.improvement, after.structureTier}};
                });
            },
            [&](const A::DemolishStructure& a) {
                // Remembered beforehand, because after the demolition the tile can no longer tell
                // what stood there.
                const auto before = engine.tile(a.tile).improvement;
                engine.dispatch(action);
                if (!before) return Events{};
                return Events{Ev::StructureDemolished{a.tile, a.playerID, *before}};
            },
            [&](const A::FoundSettlerHub& a) {
                engine.dispatch(action);
                return Events{Ev::SettlerFounded{a.target, a.playerID}};
            },
            [&](const A::ComebackRespawn& a) {
                // A respawn is shown with the same event as founding a hub, and so is a moved home
                // base below.
                engine.dispatch(action);
                return Events{Ev::SettlerFounded{a.target, a.playerID}};
            },
            [&](const A::RelocateHomeBase& a) {
                engine.dispatch(action);
                return Events{Ev::SettlerFounded{a.newCoordinate, a.playerID}};
            },
            [&](const A::StartStride& a) {
                const StepWatch step(engine, a.originTile, a.playerID);
                engine.dispatch(action);
                return Events{step.event(engine)};
            },
            [&](const A::StepStride& a) {
                // Both watches read the destination before the step; the mine and the tile's
                // ownership may be different once it has been taken.
                const MineWatch mine(engine, a.destinationTile, a.playerID);
                const StepWatch step(engine, a.destinationTile, a.playerID);
                engine.dispatch(action);
                Events out;
                mine.collect(engine, out);
                out.push_back(step.event(engine));
                return out;
            },
            [&](const A::RecordWalkProgress& a) {
                const StepWatch step(engine, a.coordinate, a.playerID);
                engine.dispatch(action);
                // Progress short of 1.0 is applied but shows nothing: 0.99 gives no event, 1.0
                // gives the step. Written as a negation so that a value that is not a number also
                // counts as unfinished.
                if (!(a.progress >= 1.0)) return Events{};
                return Events{step.event(engine)};
            },
            [&](const A::EstablishFootstepFoothold& a) {
                // Read before the claim, as for a normal claim. The event below has no source,
                // since the tile is taken on foot and not from a neighbour.
                const ResourceBundle harvested = engine.tile(a.target).naturalResources;
                engine.dispatch(action);
                return Events{Ev::WildTileClaimed{std::nullopt, a.target, a.playerID, hx(a.target), harvested}};
            },
            [&](const A::ToggleStrideAutoClaim&) {
                engine.dispatch(action);
                return Events{};
            },
            [&](const A::ClaimUnderfootTile& a) {
                // The action names no tile, so the target is where the stride stood before the
                // command. The copy keeps that tile known whatever the command does to the
                // session.
                const auto stride = activeStrideOf(engine, a.playerID);
                const auto harvested =
                    stride ? engine.tile(stride->currentTile).naturalResources : ResourceBundle{};
                engine.dispatch(action);
                // Checked after the dispatch, so the engine still decides whether a claim without
                // a stride is refused.
                if (!stride) return Events{};
                return Events{Ev::WildTileClaimed{std::nullopt, stride->currentTile, a.playerID,
                                                  hx(stride->currentTile), harvested}};
            },
            [&](const A::EndStride& a) {
                // Session and balance are both read first, as the event needs the last tile even
                // if the command clears the session.
                const auto stride = activeStrideOf(engine, a.playerID);
                const auto balanceBefore = balanceOf(engine, a.playerID);
                engine.dispatch(action);
                const auto earned = balanceOf(engine, a.playerID) - balanceBefore;
                // Ending a stride is shown only when it paid something out: a balance going from
                // 50 to 50 gives no event, from 50 to 58 gives a step that earned 8.
                if (!stride || earned <= 0) return Events{};
                return Events{Ev::StrideStepRecorded{stride->currentTile, a.playerID, false, earned}};
            },
            [&](const A::DeclareWar& a) { return diplomacy(a.playerID, a.targetFactionID, DiplomaticRelation::hostile); },
            [&](const A::ProposePact& a) { return diplomacy(a.playerID, a.targetFactionID, DiplomaticRelation::pact); },
            [&](const A::BreakPact& a) { return diplomacy(a.playerID, a.targetFactionID, DiplomaticRelation::neutral); },
            [&](const A::FormCoalition& a) {
                return diplomacy(a.playerID, a.targetFactionID, DiplomaticRelation::coalitionAlly);
            },
            [&](const A::OpenTradeRoute& a) {
                engine.dispatch(action);
                // The relation is read after the dispatch, so the event shows whatever the route
                // left in place, changed or not.
                return Events{Ev::DiplomacyChanged{a.playerID, a.targetFactionID,
                                                   engine.diplomaticRelation(a.playerID, a.targetFactionID)}};
            },
            [&](const A::CloseTradeRoute& a) {
                // A full copy of the relations, because the action does not say which of them
                // closing the route will affect.
                const auto before = engine.diplomaticRelations();
                engine.dispatch(action);
                Events out;
                for (const auto& [faction, relation] : engine.diplomaticRelations()) {
                    const auto previous = before.find(faction);
                    // Relations that are new or have a different value are reported; unchanged
                    // ones are passed over.
                    if (previous == before.end() || previous->second != relation)
                        out.push_back(Ev::DiplomacyChanged{a.playerID, faction, relation});
                }
                return out;
            },
            [&](const A::SwapResources&) {
                engine.dispatch(action);
                return Events{};
            },
            [&](const A::SendHX& a) {
                const auto before = balanceOf(engine, a.recipientID);
                engine.dispatch(action);
                const auto received = balanceOf(engine, a.recipientID) - before;
                // Prefers what really arrived: a balance going from 50 to 70 reports 20. When no
                // increase can be seen, as with a recipient missing from the player list, the
                // amount asked for is reported.
                return Events{Ev::HxSent{a.playerID, a.recipientID, received >= 1 ? received : a.amount}};
            },
            [&](const A::ReinforceAlly& a) {
                // Copies the whole tile, since both the owner and the HX must be those from
                // before. The event names the ally who owns the tile, and the sender if it has no
                // owner.
                const HexTile before = engine.tile(a.target);
                engine.dispatch(action);
                return Events{reinforced(a.target, before.ownership.ownerID().value_or(a.playerID), before.hx,
                                         hx(a.target))};
            },
            [&](const A::LendAlliedTroops& a) {
                const auto before = hx(a.target);
                // Calls the engine method directly because the events need the loan it returns.
                // The loan, and not the request, supplies the borrower and the HX shown.
                const AlliedTroopLoan loan = engine.lendAlliedTroops(a.playerID, a.source, a.target, a.hxSent);
                return Events{reinforced(a.target, loan.borrowerID, before, hx(a.target)),
                              Ev::AlliedTroopsLoaned{loan.lenderID, loan.borrowerID, loan.sourceCoordinate,
                                                     loan.targetCoordinate, loan.loanedHX}};
            },
            [&](const A::RecallAlliedTroops& a) {
                const auto& loans = engine.alliedTroopLoans();
                const auto found = std::find_if(loans.begin(), loans.end(),
                                                [&](const AlliedTroopLoan& loan) { return loan.id == a.loanID; });
                // Copied before the recall, which may remove the entry and leave `found` pointing
                // at nothing valid.
                const std::optional<AlliedTroopLoan> loan =
                    found == loans.end() ? std::nullopt : std::optional<AlliedTroopLoan>(*found);
                const std::int64_t returned = engine.recallAlliedTroops(a.playerID, a.loanID);
                // Without the loan's details there is no lender or tile to report, though the
                // recall has been made.
                if (!loan) return Events{};
                return Events{Ev::AlliedTroopsRecalled{a.loanID, loan->lenderID, loan->targetCoordinate, returned}};
            },
            [&](const A::ProposeTileTrade& a) {
                return Events{tradeUpdated(engine.proposeTileTrade(a.playerID, a.targetFactionID, a.offeredTile,
                                                                   a.requestedTile, a.offeredResources,
                                                                   a.requestedResources))};
            },
            [&](const A::RespondTileTrade& a) {
                // The returned offer carries its status after the answer, so accepting and
                // declining share this one event.
                return Events{tradeUpdated(engine.respondTileTrade(a.playerID, a.offerID, a.accept))};
            },
            [&](const A::TriggerHivePulse& a) {
                return withQuests([&] {
                    const HivePulseResolution pulse = engine.triggerHivePulse(a.playerID, a.center, a.variant);
                    return Events{Ev::HivePulseTriggered{a.center, a.playerID, a.variant, pulse.affectedCoords}};
                });
            },
            [&](const A::LaunchRangedAttack& a) {
                return withQuests([&] {
                    // The ray, the tiles hit and the total damage come from the engine's own
                    // result and are not worked out again here.
                    const RangedAttackResolution shot =
                        engine.launchRangedAttack(a.playerID, a.source, a.target, a.kind, a.committedHX);
                    return Events{Ev::RangedAttackFired{a.kind, a.source, a.target, shot.rayCoords, shot.affectedCoords,
                                                        a.playerID, shot.totalDamageHX}};
                });
            },
            [&](const A::ActivateSiphon& a) {
                engine.activateSiphon(a.playerID, a.source, a.direction);
                const auto after = hx(a.source);
                // Old and new HX are the same value with a difference of 0, so a source at 30
                // gives 30, 30, 0: the tile is reported without any change in strength.
                return Events{Ev::TileReinforced{a.source, a.playerID, after, after, 0}};
            },
            [&](const auto& turn) -> Events {
                // This generic branch takes every action not listed above. The check makes a newly
                // added action fail to compile here instead of being handled silently as a turn.
                static_assert(std::is_same_v<std::decay_t<decltype(turn)>, A::ProcessTurn> ||
                              std::is_same_v<std::decay_t<decltype(turn)>, A::ProcessHourlyTurn>);
                return withQuests([&] {
                    // The tiles before the turn are read back from the journal; players and resources
                    // from the rollback point.
                    const std::vector<SiphonBefore> siphons = siphonsOf(engine);
                    engine.dispatch(action);
                    // Must be asked after the dispatch, as it lists the tiles written since the
                    // rollback point. That is why the point has to be taken directly before the
                    // command.
                    const auto written = engine.tilesWrittenSince(before);
                    if (written) return turnEvents(engine, *written, siphons, before.rest->players,
                                                   before.rest->playerResources);
                    // The tiles were replaced as a whole: compare with all of them as they were.
                    const GameWorldSnapshot::TileMap all = GameWorldEngine::snapshotAt(before).tiles;
                    // Holds pointers into `all`, which must stay alive and unchanged until
                    // turnEvents returns. The events copy the values they need.
                    std::vector<std::pair<HexCoordinate, const HexTile*>> everyTile;
                    everyTile.reserve(all.size());
                    // Listing unchanged tiles too is harmless: the checks look for a loss of HX,
                    // and an untouched tile has none.
                    for (const auto& [coordinate, tile] : all) everyTile.emplace_back(coordinate, &tile);
                    return turnEvents(engine, everyTile, siphons, before.rest->players, before.rest->playerResources);
                });
            },
        },
        action.value);
}

} // namespace tessavo
