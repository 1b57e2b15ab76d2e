// Every applied game action, the local player's or another's, animated once from its presentation event.
#include "Services/Animation/DioramaAnimationEngine.h"

#include "Foundation/Variant.h"
#include "Services/Animation/DioramaEffectTexts.h"

#include <algorithm>
#include <string>

namespace tessavo {

namespace {

std::string improvementName(RegionalImprovement improvement) { return std::string(displayName(improvement)); }

} // namespace

namespace label = diorama_text;
namespace palette = diorama_colour;

// Plays one event as effects on the diorama. The event says what happened, currentTiles is the
// board after it, and lastKnownTiles_ still holds the board before it until a case syncs its
// hexes. Without currentTiles the effects still play, but the baseline stays as it is and springs
// that need a height from the new board are left out or use a fallback.
void DioramaAnimationEngine::applyPresentationEvent(const GamePresentationEvent& event,
                                                    const std::string& localPlayerID,
                                                    const std::optional<std::string>& remotePlayerID,
                                                    const HexCoordinate& homeBaseCoordinate,
                                                    const TileMap* currentTiles) {
    namespace pe = presentation_event;
    using Coords = std::vector<HexCoordinate>;

    // A second identity counts as the local player when remotePlayerID is set, so an event
    // carrying either ID gets the own colours. Without one, only localPlayerID matches.
    const auto isOwn = [&](const std::string& id) {
        return id == localPlayerID || (remotePlayerID && id == *remotePlayerID);
    };
    // HX of a hex on the board after the event; none without a board or without the hex.
    const auto boardHX = [&](const HexCoordinate& c) -> std::optional<std::int64_t> {
        if (!currentTiles) return std::nullopt;
        const auto it = currentTiles->find(c);
        if (it == currentTiles->end()) return std::nullopt;
        return it->second.hx;
    };
    // HX in the diff baseline, read before this event's tiles are copied into it.
    const auto baselineHX = [&](const HexCoordinate& c) -> std::optional<std::int64_t> {
        // Gives the old height only while the event's hexes are unsynced. A case that reads it
        // must pass syncFirst as false to animate, otherwise the start would already equal the end
        // and the column would not move.
        const auto it = lastKnownTiles_.find(c);
        if (it == lastKnownTiles_.end()) return std::nullopt;
        return it->second.hx;
    };
    const auto d = [](std::int64_t v) { return static_cast<double>(v); };
    // Names the last two arguments of setHeightSpring, keepPosition and keepVelocity. Where a case
    // passes false for the second, a spring already running keeps its height but takes the
    // velocity given here.
    constexpr bool keep = true;

    // The common frame: stamp the hexes, add the effects, copy the hexes' new tiles into the baseline (first,
    // for the cases that say so), run the loop.
    const auto animate = [&](const Coords& hexes, bool syncFirst, auto&& effects) {
        // Stamping covers each hex passed in, even if the effects below then draw nothing on it.
        markRecentlyAnimated(hexes);
        if (syncFirst) syncSynchronizedTiles(hexes, currentTiles);
        effects();
        if (!syncFirst) syncSynchronizedTiles(hexes, currentTiles);
        // Needed because the append helpers and setHeightSpring only store tweens. A case that
        // adds nothing but a spring would otherwise stay still until something else started the
        // loop.
        startActiveLoopIfNeeded();
    };

    // Each alternative of the event needs a lambda that accepts it, or the visit does not compile.
    // An event that shows nothing therefore has an empty lambda, and a new kind of event has to be
    // given a decision here.
    std::visit(
        Overloaded{
            [&](const pe::TileReinforced& e) {
                animate({e.coord}, false, [&] {
                    // A change of zero gets neither outline nor text, yet the spring below is
                    // still set, so the column ends at newHX.
                    if (e.deltaHX > 0) {
                        const auto& c = isOwn(e.playerID) ? palette::ownBlue : palette::foreign;
                        appendShockwave(e.coord, c, 0.55);
                        triggerFloatingYield(e.coord, label::gain(e.deltaHX), c);
                    } else if (e.deltaHX < 0) {
                        // plainAmount keeps the number's own minus sign: -3 reads "-3 ⬡", where
                        // loss would put a second minus in front.
                        triggerFloatingYield(e.coord, label::plainAmount(e.deltaHX), palette::foreign);
                    }
                    // Going from 5 to 8 starts at 5 with an upward push of 1.1. If the hex is
                    // already moving, its present height and velocity win over both numbers, so
                    // quick repeated reinforcements join into one motion. The end height is never
                    // below 0.
                    setHeightSpring(e.coord, d(e.oldHX), d(std::max<std::int64_t>(e.newHX, 0)),
                                    e.deltaHX > 0 ? 1.1 : -0.6, keep, keep);
                });
            },
            [&](const pe::WildTileClaimed& e) {
                // The source is optional. When it is absent, only the target is stamped and
                // synced, and triggerClaim sends no projectile.
                Coords hexes{e.target};
                if (e.source) hexes.push_back(*e.source);
                animate(hexes, false, [&] {
                    triggerClaim(e.source, e.target, e.transferredHX,
                                 isOwn(e.playerID) ? palette::ownBlue : palette::foreign);
                    // The board already shows the source after it paid, so the transferred HX is
                    // added back for the start: 4 left after sending 3 makes the column sink from
                    // 7 to 4. A source missing from the board gets no spring.
                    if (e.source)
                        if (const auto s = boardHX(*e.source))
                            setHeightSpring(*e.source, d(*s + e.transferredHX), d(*s), 0, keep, false);
                });
            },
            [&](const pe::FriendlyHXTransferred& e) {
                animate({e.source, e.target}, false, [&] {
                    const auto& c = isOwn(e.playerID) ? palette::ownTeal : palette::foreign;
                    // A transfer onto the same hex has no path to fly, so only the outline, text
                    // and springs remain. The projectile carries at least 1 HX even when nothing
                    // moved.
                    if (e.source != e.target)
                        appendProjectile(e.source, e.target, ProjectileKind::transfer,
                                         std::max<std::int64_t>(e.movedHX, 1), c, 0.40);
                    appendShockwave(e.target, c, 0.48);
                    // Works because this case syncs last. Without a baseline entry the old height
                    // is worked back from the event: 9 after receiving 4 gives 5, and never less
                    // than 1.
                    const auto targetBefore = baselineHX(e.target);
                    const double targetStart =
                        targetBefore ? d(*targetBefore) : d(std::max<std::int64_t>(e.newTargetHX - e.movedHX, 1));
                    // The board's value goes before the event's, so the column comes to rest at
                    // the height the board holds.
                    const auto targetAfter = boardHX(e.target).value_or(e.newTargetHX);
                    setHeightSpring(e.target, targetStart, d(std::max<std::int64_t>(targetAfter, 1)), 1.0, keep, keep);
                    // With the source on the board, 6 left after sending 4 sinks from 10 to 6. If
                    // it is not found there, the baseline gives the same motion from the other
                    // side, from 10 down to 10 - 4. With neither, the source gets no spring.
                    if (const auto s = boardHX(e.source))
                        setHeightSpring(e.source, d(*s + e.movedHX), d(std::max<std::int64_t>(*s, 1)), 0, keep, false);
                    else if (const auto b = baselineHX(e.source))
                        setHeightSpring(e.source, d(*b), d(std::max<std::int64_t>(*b - e.movedHX, 1)), 0, keep, false);
                    if (e.movedHX > 0) triggerFloatingYield(e.target, label::gain(e.movedHX), c);
                });
            },
            [&](const pe::TacticalAttackResolved& e) {
                const auto& r = e.resolution;
                // The baseline has to stay old until the effects have run, as the target's
                // starting height is read from it.
                animate({r.sourceTile, r.targetTile}, false, [&] {
                    triggerAttack(r.sourceTile, r.targetTile, r.attackerWon);
                    // With no baseline entry the start falls back to newTargetHX. When the board
                    // has no entry either, start and end are equal and a column at rest does not
                    // move.
                    const double start = d(baselineHX(r.targetTile).value_or(e.newTargetHX));
                    const auto after = boardHX(r.targetTile).value_or(e.newTargetHX);
                    setHeightSpring(r.targetTile, start, d(std::max<std::int64_t>(after, 0)), 0, keep, false);
                    // The committed HX has already left the source on the new board, so 2 left
                    // after committing 5 sinks from 7 to 2.
                    if (const auto s = boardHX(r.sourceTile))
                        setHeightSpring(r.sourceTile, d(*s + r.committedHX), d(*s), 0, keep, false);
                });
            },
            [&](const pe::StructureBuilt& e) {
                // No height spring is set for building, upgrading or demolishing. The first two
                // pop the structure in through triggerStructureBuild, while demolition shows just
                // an outline and a text.
                animate({e.coord}, false, [&] {
                    triggerStructureBuild(e.coord);
                    triggerFloatingYield(e.coord, label::join(label::builtPrefix, improvementName(e.improvement)), palette::amber);
                });
            },
            [&](const pe::StructureUpgraded& e) {
                animate({e.coord}, false, [&] {
                    triggerStructureBuild(e.coord);
                    triggerFloatingYield(e.coord, label::join(label::tierPrefix, e.newTier), palette::amber);
                });
            },
            [&](const pe::StructureDemolished& e) {
                animate({e.coord}, false, [&] {
                    appendShockwave(e.coord, palette::demolition, 0.55);
                    triggerFloatingYield(e.coord, label::join("Demolished ", improvementName(e.previousImprovement)),
                                         palette::demolition);
                });
            },
            [&](const pe::HxSent& e) {
                // Belongs to no hex: floated on the home base, and only when the local player takes part.
                if (isOwn(e.senderID))
                    triggerFloatingYield(homeBaseCoordinate, label::loss(e.amount), palette::amber);
                else if (isOwn(e.recipientID))
                    triggerFloatingYield(homeBaseCoordinate, label::gain(e.amount), palette::ownTeal);
            },
            [&](const pe::SettlerFounded& e) {
                animate({e.coord}, false, [&] {
                    triggerStructureBuild(e.coord);
                    // The column rises from 0 to the board's height, at least 1. Without a board
                    // entry the camp still pops in and the text still floats, but no spring is
                    // set.
                    if (const auto h = boardHX(e.coord))
                        setHeightSpring(e.coord, 0, d(std::max<std::int64_t>(*h, 1)), 1.1, keep, false);
                    triggerFloatingYield(e.coord, std::string(label::settled), palette::amber);
                });
            },
            [&](const pe::StrideStepRecorded& e) {
                animate({e.coord}, false, [&] {
                    // A step that claims its hex goes through triggerClaim with no source: no
                    // projectile, a rise to a height of 1 and a "+1 ⬡" text. The earned HX is not
                    // floated as well, so the hex does not show two gains. A step with neither is
                    // only stamped and synced.
                    if (e.autoClaimed)
                        triggerClaim(std::nullopt, e.coord, 1, isOwn(e.playerID) ? palette::ownTeal : palette::foreign);
                    else if (e.hxEarned > 0)
                        triggerFloatingYield(e.coord, label::gain(e.hxEarned),
                                             isOwn(e.playerID) ? palette::ownTeal : palette::amber);
                });
            },
            [&](const pe::YieldStreamed& e) {
                animate({e.coord}, false, [&] {
                    // Both texts may appear for one event. triggerFloatingYield counts the
                    // floaters already on the hex, so with none there before, the HX text starts
                    // at offset 0 and the resources at 18, clear of each other.
                    if (e.hxDelta > 0)
                        triggerFloatingYield(e.coord, label::gain(e.hxDelta),
                                             isOwn(e.playerID) ? palette::ownBlue : palette::amber);
                    if (!e.resources.isEmpty())
                        triggerFloatingYield(e.coord, label::join("+", e.resources.summaryText()), palette::ownTeal);
                });
            },
            [&](const pe::SiphonDrained& e) {
                animate({e.source, e.target}, false, [&] {
                    // The drained HX flies from the drained hex to the siphon.
                    appendProjectile(e.target, e.source, ProjectileKind::siphon, e.amount, palette::amber, 0.48);
                    appendShockwave(e.source, palette::amber, 0.55);
                    triggerFloatingYield(e.target, label::loss(e.amount), palette::foreign);
                    triggerFloatingYield(e.source, label::gain(e.amount), palette::amber);
                    // Adds the drained amount back to the board's value: 3 left after losing 2
                    // sinks from 5 to 3. The siphon's own hex gets an outline and a text but no
                    // spring.
                    if (const auto t = boardHX(e.target))
                        setHeightSpring(e.target, d(*t + e.amount), d(std::max<std::int64_t>(*t, 0)), 0, keep, false);
                });
            },
            [&](const pe::SiegeAttritionTicked& e) {
                animate(e.coords, false, [&] {
                    // Limits the effects, not the bookkeeping. With 9 besieged hexes all 9 are
                    // stamped and synced, but only the first 6 get an outline, a text and a
                    // spring, which keeps a large siege from crowding older effects out of the
                    // capped lists.
                    const auto shown = std::min<std::size_t>(e.coords.size(), 6);
                    for (std::size_t i = 0; i < shown; ++i) {
                        const auto& c = e.coords[i];
                        appendShockwave(c, palette::foreign, 0.55);
                        triggerFloatingYield(c, label::join("-", e.damagePerTile, label::shieldSign), palette::foreign);
                        if (const auto h = boardHX(c))
                            setHeightSpring(c, d(*h + e.damagePerTile), d(std::max<std::int64_t>(*h, 0)), 0, keep,
                                            false);
                    }
                });
            },
            [&](const pe::DiplomacyChanged&) {},
            [&](const pe::QuestCompleted& e) {
                // Belongs to no hex of its own, so it skips animate: the home base is neither
                // stamped nor synced. The loop must then be started by hand below, as a quest
                // without an HX reward adds only the outline, which does not start it.
                appendShockwave(homeBaseCoordinate, palette::amber, 0.55);
                if (e.rewardHX > 0)
                    triggerFloatingYield(homeBaseCoordinate, label::join(label::questPrefix, e.rewardHX, label::hexSign),
                                         palette::amber);
                startActiveLoopIfNeeded();
            },
            [&](const pe::HivePulseTriggered&) {},
            [&](const pe::RangedAttackFired& e) {
                Coords hexes{e.source};
                // The target is stamped and synced only if affectedCoords contains it, as it is
                // not added separately.
                hexes.insert(hexes.end(), e.affectedCoords.begin(), e.affectedCoords.end());
                // Syncing first is harmless here because no effect below reads the baseline and no
                // height spring is set.
                animate(hexes, true, [&] {
                    if (e.kind == RangedAttackKind::mortar) {
                        triggerMortarStrike(e.source, e.target, e.damageDealt, palette::mortar);
                        triggerFloatingYield(e.target, label::loss(e.damageDealt), palette::mortar);
                        // Leaves only the effects lambda. animate still goes on to its own last
                        // step and starts the loop.
                        return;
                    }
                    const bool explosive = e.kind == RangedAttackKind::directionalBeamExplode;
                    const auto& c = explosive ? palette::explodingBeam : palette::beam;
                    Coords splash;
                    // The target is taken out of the splash because it gets the stronger outline
                    // and the blast below. With affected hexes A, B and target B, only A is
                    // splash. A beam that does not explode leaves the list empty.
                    if (explosive)
                        std::copy_if(e.affectedCoords.begin(), e.affectedCoords.end(), std::back_inserter(splash),
                                     [&](const HexCoordinate& a) { return a != e.target; });
                    appendBeamRay(e.source, e.target, e.rayCoords, splash, explosive, c, 0.58);
                    appendShockwave(e.target, c, 0.62);
                    if (explosive) {
                        appendBlast(e.target, 1.55, c, 0.6);
                        for (const auto& s : splash) appendShockwave(s, palette::splash, 0.46);
                    }
                    startActiveLoopIfNeeded();
                    triggerFloatingYield(e.target, label::loss(e.damageDealt), c);
                });
            },
            [&](const pe::MineTriggered&) {},
            [&](const pe::AlliedTroopsLoaned& e) {
                // Only the projectile and the text show the loan. The new heights of both hexes go
                // straight into the baseline without a spring.
                animate({e.source, e.target}, true, [&] {
                    appendProjectile(e.source, e.target, ProjectileKind::reinforce, e.hxSent, palette::ownBlue, 0.42);
                    triggerFloatingYield(e.target, label::join("+", e.hxSent, label::shieldSign, " Loan"),
                                         palette::ownBlue);
                });
            },
            [&](const pe::AlliedTroopsRecalled& e) {
                animate({e.target}, true, [&] {
                    // A recall that brings nothing back leaves no text, but the hex is still
                    // stamped and its tile synced.
                    if (e.hxReturned > 0)
                        triggerFloatingYield(e.target, label::join(label::recalledPrefix, label::plainAmount(e.hxReturned)),
                                             palette::ownTeal);
                });
            },
            [&](const pe::TileTradeUpdated& e) {
                // Offers in any other state change nothing on the map, so they return before any
                // hex is stamped or synced.
                if (e.status != TileTradeOfferStatus::accepted) return;
                Coords hexes{e.offeredCoordinate};
                // A trade may ask for no hex in return. Then only the offered one is outlined and
                // labelled.
                if (e.requestedCoordinate) hexes.push_back(*e.requestedCoordinate);
                animate(hexes, true, [&] {
                    for (const auto& c : hexes) {
                        appendShockwave(c, palette::ownTeal, 0.55);
                        triggerFloatingYield(c, std::string(label::traded), palette::ownTeal);
                    }
                });
            },
            [&](const pe::TradeRouteCycleExecuted&) {},
        },
        event.value);
}

} // namespace tessavo
