// What each presentation event animates, sounds and feels like. Every event the dispatcher records passes
// through here: local commands, the turn clock's yields and the translated events of other players.

#include "ViewModels/GameViewModel.h"

#include "Services/HexInteractionStateMachine.h"
#include "ViewModels/DioramaAnimator.h"
#include "ViewModels/GameFeedback.h"

namespace tessavo {

namespace {

using Cues = std::vector<std::pair<FeedbackCue, int>>;

// The acting player (none: never an echo), whether the event involves the local player (only then does the
// animation get the board), and its sounds and haptics.
struct PresentationReaction {
    std::optional<std::string> actor;
    bool involvesLocal = true;
    Cues cues;
};

// Taken once for each event, so every reaction is worked out from the same IDs and pour state and
// the table never reads the view model itself.
struct ReactionContext {
    std::string local;
    // The ID the backend knows this player by. An event whose actor carries it is the echo that
    // handlePresentationEvent drops.
    std::string remote;
    bool isPouring = false;
    int pourStep = 0;

    // Enough for the acting side: when the actor is this player under the remote ID, the event is
    // dropped before its cues play.
    bool isLocal(const std::string& id) const { return id == local; }
    // For the other side of an event, such as a defender or trade partner. Such an event has
    // someone else as its actor, so it gets past the echo check and may name this player by either
    // ID.
    bool isThisPlayer(const std::string& id) const { return id == local || id == remote; }
};

// Pairs each cue with step 0, the value for cues that do not climb. Only a pour builds its pairs
// by hand, to pass a real step.
Cues cues(std::initializer_list<FeedbackCue> list) {
    Cues out;
    for (const auto cue : list) out.emplace_back(cue, 0);
    return out;
}

const Cues genericHaptic = cues({FeedbackCue::genericHaptic});
const Cues victory = cues({FeedbackCue::playVictory, FeedbackCue::triggerCombatVictory});
const Cues defeat = cues({FeedbackCue::playDefeat, FeedbackCue::triggerCombatDefeat});
const Cues tileSelect = cues({FeedbackCue::playTileSelect, FeedbackCue::genericHaptic});
const Cues treaty = cues({FeedbackCue::playTreatyCompletionBell, FeedbackCue::alignmentHaptic});
const Cues delivery = cues({FeedbackCue::playTradeDeliveryChime, FeedbackCue::genericHaptic});

// Visitor over the event variant with one overload per event type, so a new type does not compile
// until it has a reaction here. The overloads only describe the reaction; handlePresentationEvent
// carries it out. The context is held by reference and must outlive the visit.
struct ReactionTable {
    const ReactionContext& c;
    using E = GamePresentationEvent;

    PresentationReaction operator()(const E::TileReinforced& e) const {
        if (!c.isLocal(e.playerID)) return {e.playerID, false, genericHaptic};
        // During a pour both cues carry the step index, so step 3 performs playReinforceStep and
        // triggerReinforcePourTick with 3. A single reinforcement takes the plain pair below with
        // step 0.
        if (c.isPouring)
            return {e.playerID, true,
                    {{FeedbackCue::playReinforceStep, c.pourStep}, {FeedbackCue::triggerReinforcePourTick, c.pourStep}}};
        return {e.playerID, true, cues({FeedbackCue::playReinforce, FeedbackCue::triggerReinforce})};
    }
    PresentationReaction operator()(const E::WildTileClaimed& e) const {
        if (!c.isLocal(e.playerID)) return {e.playerID, false, genericHaptic};
        return {e.playerID, true, cues({FeedbackCue::playCapture, FeedbackCue::triggerClaimWild})};
    }
    PresentationReaction operator()(const E::FriendlyHXTransferred& e) const {
        if (!c.isLocal(e.playerID)) return {e.playerID, false, genericHaptic};
        return {e.playerID, true, cues({FeedbackCue::playMarch, FeedbackCue::genericHaptic})};
    }
    PresentationReaction operator()(const E::TacticalAttackResolved& e) const {
        const auto& r = e.resolution;
        // Starts from the bystander's reaction, a plain haptic, which stays when this player is
        // neither attacker nor defender.
        PresentationReaction reaction{r.attackerID, c.isLocal(r.attackerID), genericHaptic};
        // The outcome is stored from the attacker's side, so the defender's cues are mirrored:
        // attackerWon plays victory for a local attacker and defeat for this player as defender. A
        // missing defenderID leaves the plain haptic.
        if (c.isLocal(r.attackerID))
            reaction.cues = r.attackerWon ? victory : defeat;
        else if (r.defenderID && c.isThisPlayer(*r.defenderID))
            reaction.cues = r.attackerWon ? defeat : victory;
        return reaction;
    }
    PresentationReaction operator()(const E::StructureBuilt& e) const {
        // Another player's building work makes no sound or haptic here, unlike their
        // reinforcements and claims, which still give the plain haptic.
        if (!c.isLocal(e.playerID)) return {e.playerID, false, {}};
        return {e.playerID, true, cues({FeedbackCue::playUpgrade, FeedbackCue::triggerConstruction})};
    }
    PresentationReaction operator()(const E::StructureUpgraded& e) const {
        if (!c.isLocal(e.playerID)) return {e.playerID, false, {}};
        return {e.playerID, true, cues({FeedbackCue::playUpgrade})};
    }
    PresentationReaction operator()(const E::StructureDemolished& e) const {
        if (!c.isLocal(e.playerID)) return {e.playerID, false, {}};
        return {e.playerID, true, genericHaptic};
    }
    PresentationReaction operator()(const E::HxSent& e) const {
        // Either end of the transfer counts, so receiving HX chimes just as sending does. A
        // transfer between two others is silent and gets no board.
        const bool involved = c.isLocal(e.senderID) || c.isLocal(e.recipientID);
        return {e.senderID, involved, involved ? delivery : Cues{}};
    }
    PresentationReaction operator()(const E::SettlerFounded& e) const {
        if (!c.isLocal(e.playerID)) return {e.playerID, false, {}};
        return {e.playerID, true, cues({FeedbackCue::playCapture, FeedbackCue::triggerConstruction})};
    }
    PresentationReaction operator()(const E::StrideStepRecorded& e) const {
        if (!c.isLocal(e.playerID)) return {e.playerID, false, {}};
        if (e.autoClaimed)
            return {e.playerID, true, cues({FeedbackCue::playStrideAutoClaim, FeedbackCue::triggerStrideAutoClaimTick})};
        return {e.playerID, true, cues({FeedbackCue::playStrideStep, FeedbackCue::triggerStrideStep})};
    }
    PresentationReaction operator()(const E::YieldStreamed& e) const {
        const bool local = c.isLocal(e.playerID);
        // A tick that brought nothing stays silent: hxDelta 0 with empty resources gives no cues,
        // while 0 with some resources, or 1 with none, plays the turn tick. The board is passed
        // for the local player either way.
        const bool yielded = e.hxDelta >= 1 || !e.resources.isEmpty();
        return {e.playerID, local,
                local && yielded ? cues({FeedbackCue::playTurnTick, FeedbackCue::triggerTurnTick}) : Cues{}};
    }
    // No actor, so the echo check cannot drop it, and the board is always passed along.
    PresentationReaction operator()(const E::SiphonDrained&) const { return {std::nullopt, true, {}}; }
    PresentationReaction operator()(const E::SiegeAttritionTicked&) const { return {std::nullopt, true, {}}; }
    PresentationReaction operator()(const E::DiplomacyChanged& e) const {
        PresentationReaction reaction{e.factionA, true, {}};
        // Relations between two other factions are still animated with the board, but without
        // sound or haptic.
        if (!c.isLocal(e.factionA) && !c.isThisPlayer(e.factionB)) return reaction;
        switch (e.status) {
        case DiplomaticRelation::hostile:
            reaction.cues = cues({FeedbackCue::playDefeat, FeedbackCue::triggerCombatVictory});
            break;
        case DiplomaticRelation::pact:
        case DiplomaticRelation::coalitionAlly: reaction.cues = treaty; break;
        case DiplomaticRelation::neutral:
        case DiplomaticRelation::tradePartner: reaction.cues = tileSelect; break;
        }
        return reaction;
    }
    PresentationReaction operator()(const E::QuestCompleted&) const {
        return {std::nullopt, true, cues({FeedbackCue::playVictory, FeedbackCue::triggerClaimWild})};
    }
    PresentationReaction operator()(const E::HivePulseTriggered& e) const {
        return {e.playerID, c.isLocal(e.playerID), {}};
    }
    PresentationReaction operator()(const E::RangedAttackFired& e) const {
        // The local player's own shot gets the board but no cues from this table; the impact
        // sounds below are for shots fired by others.
        if (c.isLocal(e.playerID)) return {e.playerID, true, {}};
        FeedbackCue impact = FeedbackCue::playBeamDischarge;
        switch (e.kind) {
        case RangedAttackKind::directionalBeam: impact = FeedbackCue::playBeamDischarge; break;
        case RangedAttackKind::directionalBeamExplode: impact = FeedbackCue::playBlastBeamDischarge; break;
        case RangedAttackKind::mortar: impact = FeedbackCue::playMortarImpact; break;
        }
        return {e.playerID, false, cues({impact, FeedbackCue::triggerCombatDefeat})};
    }
    PresentationReaction operator()(const E::MineTriggered& e) const {
        return {std::nullopt, c.isLocal(e.armedByPlayerID) || c.isLocal(e.victimPlayerID), {}};
    }
    PresentationReaction operator()(const E::AlliedTroopsLoaned& e) const {
        return {e.lenderID, c.isLocal(e.lenderID) || c.isLocal(e.borrowerID), tileSelect};
    }
    PresentationReaction operator()(const E::AlliedTroopsRecalled& e) const {
        return {e.lenderID, c.isLocal(e.lenderID), tileSelect};
    }
    PresentationReaction operator()(const E::TileTradeUpdated& e) const {
        // The treaty bell needs both an accepted status and this player on one side. Every other
        // update, including a deal accepted between others, gets the lighter select cues.
        const bool sealed = e.status == TileTradeOfferStatus::accepted &&
                            (c.isLocal(e.proposerID) || c.isThisPlayer(e.recipientID));
        return {e.proposerID, c.isLocal(e.proposerID) || c.isLocal(e.recipientID), sealed ? treaty : tileSelect};
    }
    PresentationReaction operator()(const E::TradeRouteCycleExecuted& e) const {
        const bool involved = c.isLocal(e.ownerID) || c.isThisPlayer(e.partnerID);
        return {std::nullopt, true, involved ? delivery : Cues{}};
    }
};

} // namespace

void GameViewModel::observePresentationEvents(PresentationObserver observer) {
    // An empty function is refused here because calling one in forwardPresentationEvent would
    // throw std::bad_function_call.
    if (observer) presentationObservers_.push_back(std::move(observer));
}

void GameViewModel::forwardPresentationEvent(const GamePresentationEvent& event) {
    // A copy: an observer may register another.
    const auto observers = presentationObservers_;
    // Registering appends to the member vector, which may reallocate, so looping over it directly
    // could leave the iterator dangling. An observer added during this loop gets its first event
    // on the next call.
    for (const auto& observer : observers) observer(event);
}

void GameViewModel::handlePresentationEvent(const GamePresentationEvent& event) {
    // A quick pour counts as pouring even while its step index is still 0, and an index above 0
    // counts even when the quick pour is not active.
    const ReactionContext context{GameWorldEngine::localPlayerID, ownRemotePlayerID(),
                                  interactionStateMachine_->isQuickPourActive() ||
                                      tileCommands_->activePourStepIndex() > 0,
                                  static_cast<int>(tileCommands_->activePourStepIndex())};
    const PresentationReaction reaction = std::visit(ReactionTable{context}, event.value);
    // This device's own command, echoed back by the backend: it was animated when it was applied here.
    if (reaction.actor && *reaction.actor == context.remote) return;

    // Reached only by events that are not echoes, so a command applied here is not animated or
    // sounded a second time.
    dioramaAnimator_->setLocalPlayerID(context.local);
    // A null board tells the animator that the event does not involve the local player; the event
    // itself is passed in both cases.
    dioramaAnimator_->applyPresentationEvent(event, context.local, context.remote, localPlayer().homeBaseCoordinate,
                                             reaction.involvesLocal ? &engine_->tiles() : nullptr);
    // Cues run in the order the table lists them, each with its own step.
    for (const auto& [cue, step] : reaction.cues) feedback().perform(cue, step);
}

void GameViewModel::performTapHaptic() { feedback().perform(FeedbackCue::genericHaptic); }

} // namespace tessavo
