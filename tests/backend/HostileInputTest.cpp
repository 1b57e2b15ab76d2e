// What other players, backends and saved files can send: every decoder of outside text either refuses a
// number no game can reach (with the key path of a saved world, or by dropping the row or event, as for any
// malformed value) or reads it into values on which no later sum, difference or walk can overflow. Run under
// the sanitizer build, the table also proves the arithmetic that follows is free of overflow.

#include "core/EngineTestSupport.h"

#include "Backend/ActionPayloadMapping.h"
#include "Backend/SupabaseHexTileRow.h"
#include "Backend/SupabasePlayerRow.h"
#include "Backend/SupabaseShardEventRow.h"
#include "Engine/GameAction.h"
#include "Dispatch/GameActionDispatcher.h"
#include "Engine/GameWorldSnapshot.h"
#include "Engine/GameWorldSnapshotText.h"
#include "Foundation/Keyed.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tessavo {
namespace {

// These are the bounds the decoders apply: one for ordinary integers and a tighter one for grid
// coordinates. The grid limit is 16777216, as 16777217 is expected to be refused as one past the
// edge.
constexpr std::int64_t kLimit = keyed::kIntegerLimit;
constexpr std::int64_t kGridLimit = keyed::kGridCoordinateLimit;
// The ends of the 64-bit range are kept as text because the cases paste them straight into JSON.
const std::string kMax = "9223372036854775807";
const std::string kMin = "-9223372036854775808";

// An error without a path, such as an action whose name is unknown, becomes plain "refused".
// Otherwise the path is part of the result, so a case also fails when the right input is refused
// at the wrong field.
std::string refusal(const DecodingError& e) { return e.path().empty() ? "refused" : "refused at " + e.path(); }

// A saved tile is two neighbouring array elements, the coordinate and then the tile itself, and
// several tiles are joined with commas. Refusals count such a pair as one entry, so both a bad q
// and a bad hx in the first pair are reported under tiles[0]. `more` goes in just before the
// closing brace and must start with a comma.
std::string tileText(const std::string& q, const std::string& r, const std::string& hx,
                     const std::string& more = "") {
    const std::string coordinate = R"({"q":)" + q + R"(,"r":)" + r + "}";
    return coordinate + R"(,{"coordinate":)" + coordinate +
           R"(,"ownership":{"owned":{"playerID":"p"}},"biome":"Grasslands","naturalResources":{"amounts":{}},"hx":)" +
           hx + more + "}";
}

// The player is "p", the owner named in tileText, so what is cut from that tile's stack is
// credited to this balance.
std::string playerText(const std::string& hxBalance) {
    return R"({"p":{"id":"p","displayName":"P","factionColorHex":"#123456","hxBalance":)" + hxBalance +
           R"(,"homeBaseCoordinate":{"q":0,"r":0}}})";
}

// Builds the text of a whole saved world, with the three parts that the cases vary left open.
// `tiles` may be empty, while `players` has to be a complete JSON object. `more` follows the last
// member, so it needs a leading comma.
std::string worldText(const std::string& tiles, const std::string& players = "{}", const std::string& more = "") {
    return R"({"hasPlacedHomeBase":true,"anchorLatitude":1.5,"anchorLongitude":-2,"tiles":[)" + tiles +
           R"(],"players":)" + players +
           R"(,"playerResources":{},"lastTurnTimestamp":123.25,"subscribedShards":[],"shardEventLog":[],)"
           R"("filteredOutOfShardEventsCount":0)" +
           more + "}";
}

// `count` more members that no reader knows (",\"k0\":0,\"k1\":1...").
std::string manyKeys(int count) {
    std::string members;
    for (int i = 0; i < count; ++i) members += ",\"k" + std::to_string(i) + "\":" + std::to_string(i);
    return members;
}

using Outcome = std::function<std::string()>;

// The fast text reader and the tree must agree on every input.
Outcome savedWorld(std::string text, std::function<std::string(const GameWorldSnapshot&)> show = {}) {
    // Nothing is read yet: the closure owns the text and does its work when the loop over the
    // cases calls it. Without `show` a successful read gives "read"; with it the case can look at
    // the values that came out.
    return [text = std::move(text), show = std::move(show)] {
        // The tree's result is kept as text first and then compared with that of the text reader
        // on either path. The readers have to agree on the refused path as well as on success. A
        // disagreement is reported without ending the case, whose result comes from the text
        // reader.
        std::string tree;
        try {
            (void)keyed::parseJson(text).get<GameWorldSnapshot>();
            tree = "read";
        } catch (const DecodingError& e) {
            tree = refusal(e);
        }
        try {
            const GameWorldSnapshot snapshot = decodeSnapshotText(text);
            EXPECT_EQ(tree, "read") << "the text reader and the tree disagree";
            return show ? show(snapshot) : std::string("read");
        } catch (const DecodingError& e) {
            EXPECT_EQ(tree, refusal(e)) << "the text reader and the tree disagree";
            return refusal(e);
        }
    };
}

std::string reserveOfP(const GameWorldSnapshot& s) { return "reserve " + std::to_string(s.players.at("p").hxBalance); }

// Decodes the whole array at once, so the decoder puts the row's index in the path itself, as in
// "[0].r". Without `show` the result is the number of rows.
template <typename Row>
Outcome rows(std::string text, std::function<std::string(const std::vector<Row>&)> show = {}) {
    return [text = std::move(text), show = std::move(show)] {
        try {
            const auto read = keyed::decodeValue<std::vector<Row>>(keyed::parseJson(text));
            return show ? show(read) : std::to_string(read.size()) + " rows";
        } catch (const DecodingError& e) {
            return refusal(e);
        }
    };
}

// Rows of "shard_events" as the polling loop reads them, each then translated for the screens.
Outcome shardEventRows(std::string text) {
    return [text = std::move(text)] {
        // The fixed seed makes whatever the decoder draws repeatable from run to run.
        SeededRandomSource random(3);
        try {
            const ParsedJson json = keyed::parseJson(text);
            std::size_t events = 0;
            // Rows are decoded one at a time here, so the index is added to the error by hand.
            // That gives paths of the same form as a whole-array read, such as "[0].coord_q".
            for (std::size_t i = 0; i < json.size(); ++i) {
                try {
                    const auto row = SupabaseShardEventRow::decode(json[i], Date(5), random);
                    // Only events that can be translated are counted. Translating straight after
                    // decoding also runs the ray arithmetic on the values the decoder let through.
                    if (GameActionDispatcher::translateRemoteEvent(row.toRegionShardEvent())) ++events;
                } catch (const DecodingError& e) {
                    throw e.prefixed("[" + std::to_string(i) + "]");
                }
            }
            return std::to_string(events) + " events";
        } catch (const DecodingError& e) {
            return refusal(e);
        }
    };
}

// Sets the type, payload, coordinate and a fixed message; all other fields keep their defaults.
RegionShardEvent remote(std::string type, std::map<std::string, std::string> payload,
                        std::optional<HexCoordinate> affected = std::nullopt) {
    RegionShardEvent e;
    e.eventType = std::move(type);
    e.payload = std::move(payload);
    e.affectedCoordinate = affected;
    e.message = "m";
    return e;
}

// The event is built in memory and not read from a row, so the translator itself meets coordinates
// that the row decoder would already have refused. An event it cannot use gives "no event"; one it
// can is compared as JSON text, which covers every field it writes.
Outcome remoteEvent(RegionShardEvent event) {
    return [event = std::move(event)] {
        const auto translated = GameActionDispatcher::translateRemoteEvent(event);
        return translated ? Json(*translated).dump() : std::string("no event");
    };
}

// Working out the shard after reading is the point: it runs the coordinate arithmetic on a value
// that was accepted. At the edge, a q of -16777216 gives shard -262144.
Outcome action(std::string text) {
    return [text = std::move(text)] {
        try {
            const auto read = keyed::decodeValue<GameAction>(keyed::parseJson(text));
            return "read, " + read.shardID(HexShardID{0, 0}).description();
        } catch (const DecodingError& e) {
            return refusal(e);
        }
    };
}

// Every integer of a played world (two computer factions, raiders, a rival's war, landmarks) pushed to the
// limits, and the whole world moved next to the edge of the grid.
std::string worldAtTheLimits() {
    // The clock and the seed are fixed, so the thirty turns, and with them the snapshot, are meant
    // to come out the same on every run.
    auto clock = std::make_shared<ManualClock>(Date(700000000));
    GameWorldEngine engine(true, 2,
                           GameWorldEngineServices{clock, std::make_shared<SeededRandomSource>(11), {},
                                                   AIRivalEngine::computerFactions()});
    for (int turn = 0; turn < 30; ++turn) engine.processTurn();
    Json json = engine.exportSnapshot(51.5, -0.12);

    // Leaves 64 hexes of room below the grid limit. With q moved up and r moved down by 16777152,
    // a hex at 3,-2 lands on 16777155,-16777154. Every hex moves by the same amount, so neighbours
    // stay neighbours. A played world reaching further than 64 hexes towards that corner would
    // leave the grid and be refused on reading.
    const std::int64_t offset = kGridLimit - 64;
    // Counts the integers replaced so far, so the signs alternate: the first becomes -kLimit, the
    // second kLimit. Sums and differences then meet both extremes.
    std::int64_t flip = 0;
    const std::function<void(Json&)> push = [&](Json& value) {
        // This test has to come before the one for integers. Otherwise q and r would be visited as
        // ordinary numbers, set to the general limit and refused as off the grid.
        if (value.is_object() && value.size() == 2 && value.contains("q") && value.contains("r")) {
            value["q"] = value["q"].get<std::int64_t>() + offset;
            value["r"] = value["r"].get<std::int64_t>() - offset;
            return;
        }
        // Only integers are replaced. Fractional values, such as timestamps and seconds, keep what
        // the played world gave them.
        if (value.is_number_integer()) {
            value = (++flip % 2 == 0) ? kLimit : -kLimit;
            return;
        }
        if (value.is_object()) {
            for (auto it = value.begin(); it != value.end(); ++it) {
                // These fields have tighter bounds than kLimit. Filled with the general limit they
                // would make the whole snapshot unreadable, and the test would end in a refusal
                // before any turn was played.
                if (it.key() == "turnHXBonus")
                    it.value() = LandmarkInfo::turnHXBonusLimit;  // a limit of its own
                else if (it.key() == "currentTurn" || it.key() == "currentTurnHour")
                    it.value() = kMaxWorldTurn;  // so is the world's turn
                else
                    push(it.value());
            }
        } else if (value.is_array()) {
            for (auto& element : value) push(element);
        }
    };
    // The tutorial's steps are raw values of their own, which no limit applies to.
    for (auto it = json.begin(); it != json.end(); ++it) {
        if (it.key() == "onboardingState") continue;
        if (it.key() == "currentTurn" || it.key() == "currentTurnHour")
            it.value() = kMaxWorldTurn;  // the world's turn has a limit of its own
        else
            push(it.value());
    }
    return json.dump();
}

// Restores the text into a fresh engine and plays on, so the reader's limits are tested by the
// arithmetic of real turns. The turn limit bounds what may be read, not how far play may go: a
// world restored at kMaxWorldTurn and played for three turns ends at kMaxWorldTurn + 3.
Outcome played(std::string text, int turns) {
    return [text = std::move(text), turns] {
        try {
            auto clock = std::make_shared<ManualClock>(Date(700000000));
            GameWorldEngine engine(false, 2, GameWorldEngineServices{clock, std::make_shared<SeededRandomSource>(5), {},
                                                                     AIRivalEngine::computerFactions()});
            engine.restore(decodeSnapshotText(text));
            for (int turn = 0; turn < turns; ++turn) engine.processTurn();
            return "played to turn " + std::to_string(engine.currentTurn());
        } catch (const DecodingError& e) {
            return refusal(e);
        }
    };
}

// A solo world whose home tile's streaming timer has run 400 of its 600 seconds, saved with `timer` changed,
// read back, restored and ticked for 90 seconds: the harvests of that tick.
Outcome streamedAfterRestore(std::function<void(Json& timer)> change) {
    return [change = std::move(change)] {
        test::EngineHarness h;
        h.soloWorld();
        // Leaves the timer part-way through its cycle, so the later tick has saved progress to
        // build on.
        h.engine.streamingYieldManager()->tickStreamingYields(400, h.engine.tiles(), test::local);
        Json json = h.engine.exportSnapshot(0, 0);
        // Element 1 is the object with the timer's fields. It is changed in the snapshot before
        // the text is written, so the reader meets the altered value as it would in a saved file.
        change(json["streamingYieldManager"]["tileStates"][1]);
        // A second harness makes sure that the timer comes from the saved text and not from state
        // left in the first engine.
        test::EngineHarness other;
        other.engine.restore(decodeSnapshotText(json.dump()));
        // Unchanged, 400 + 90 = 490 seconds is short of 600 and nothing is harvested. With 4e12
        // seconds saved, dividing by 600 would ask for more than six thousand million harvests;
        // the expected count is one.
        const auto harvests =
            other.engine.streamingYieldManager()->tickStreamingYields(90, other.engine.tiles(), test::local);
        return std::to_string(harvests.size()) + " harvests";
    };
}

TEST(HostileInput, EveryDecoderRefusesWhatNoGameCanReachAndWhatItReadsCannotOverflow) {
    const std::string limit = std::to_string(kLimit);
    const std::string gridLimit = std::to_string(kGridLimit);
    // Three stacks, each at the limit. Crediting what is cut from them to a reserve just 5 below
    // the limit has to stop at the limit and not add up past it.
    const std::string overfull = tileText("1", "0", limit) + "," + tileText("2", "0", limit) + "," +
                                 tileText("3", "0", limit);
    // Each case pairs a description with a deferred run and the exact text it must give. Shards
    // are 64 hexes wide, so the grid edge 16777216 gives shard 262144. Even the largest 64-bit
    // coordinate has one: divided by 64 and rounded to nearest, not down, it is
    // 144115188075855872. The exception to the deferral is worldAtTheLimits, which plays its
    // thirty turns while this table is being built.
    const struct {
        const char* what;
        Outcome outcome;
        std::string expected;
    } cases[] = {
        // A shard worked out from a coordinate at the 64-bit limit overflowed, even for rows naming their shard.
        {"a tile row at the 64-bit limit", rows<SupabaseHexTileRow>(R"([{"q":5,"r":)" + kMax + "}]"),
         "refused at [0].r"},
        {"a tile row at the 64-bit limit that names its shard",
         rows<SupabaseHexTileRow>(R"([{"q":5,"r":)" + kMax + R"(,"shard_id":"shard:0:0"}])"), "refused at [0].r"},
        {"a tile row at the edge of the grid takes its own shard",
         rows<SupabaseHexTileRow>(R"([{"q":)" + gridLimit + R"(,"r":-)" + gridLimit + "}]",
                                  [](const std::vector<SupabaseHexTileRow>& r) { return r[0].shardId; }),
         "shard:262144:-262144"},
        {"a tile row one past the edge of the grid", rows<SupabaseHexTileRow>(R"([{"q":16777217,"r":0}])"),
         "refused at [0].q"},
        {"an action aimed at the 64-bit limit",
         action(R"({"claimWildTile":{"playerID":"p","target":{"q":)" + kMax + R"(,"r":0}}})"),
         "refused at claimWildTile.target.q"},
        {"an action at the edge of the grid",
         action(R"({"claimWildTile":{"playerID":"p","target":{"q":-)" + gridLimit + R"(,"r":0}}})"),
         "read, shard:-262144:0"},
        {"a coordinate the program builds at the 64-bit limit still has a shard",
         [] { return HexCoordinate{INT64_MAX, INT64_MIN}.shardID().description(); },
         "shard:144115188075855872:-144115188075855872"},
        {"an action payload for a given shard never works out the action's own",
         [] {
             // The action's own target lies far off the grid, but the payload must carry the shard
             // passed in, 2,3, and not one derived from that target.
             const GameAction a = GameAction::ClaimWildTile{"p", std::nullopt, {INT64_MAX, 0}};
             return actionToRPCPayload(a, 1, std::nullopt, HexShardID{2, 3})["p_payload"]["shardId"].get<std::string>();
         },
         "shard:2:3"},

        // A ranged attack without ray coordinates walked a ray from the payload's coordinates.
        {"a shard event row at the 64-bit limit",
         shardEventRows(R"([{"message":"m","event_type":"launchRangedAttack","coord_q":)" + kMin +
                        R"(,"coord_r":8}])"),
         "refused at [0].coord_q"},
        {"a shard event row on the grid is translated",
         shardEventRows(R"([{"message":"m","event_type":"launchRangedAttack","coord_q":-)" + gridLimit +
                        R"(,"coord_r":8}])"),
         "1 events"},
        {"a remote event whose coordinate is off the grid has none",
         remoteEvent(remote("launchRangedAttack", {}, HexCoordinate{INT64_MIN, 8})), "no event"},
        {"a remote event whose payload coordinate is off the grid has none",
         remoteEvent(remote("launchRangedAttack", {{"targetQ", kMin}, {"targetR", "8"}, {"sourceQ", "0"},
                                                   {"sourceR", "0"}})),
         "no event"},
        {"ray and listed coordinates off the grid are passed over",
         remoteEvent(remote("launchRangedAttack", {{"targetQ", "3"}, {"targetR", "0"}, {"sourceQ", kMax},
                                                   {"sourceR", "0"}, {"rayCoords", "1:0;" + kMax + ":0"},
                                                   {"affectedCoords", kMin + ":1"}})),
         R"({"rangedAttackFired":{"kind":"Directional Beam","source":{"q":3,"r":0},"target":{"q":3,"r":0},)"
         R"("rayCoords":[{"q":1,"r":0}],"affectedCoords":[{"q":3,"r":0}],"playerID":"remote","damageDealt":1}})"},
        {"amounts in a remote event still saturate",
         remoteEvent(remote("reinforceTile", {{"newHX", kMin}, {"deltaHX", kMax}}, HexCoordinate{1, 1})),
         R"({"tileReinforced":{"coord":{"q":1,"r":1},"playerID":"remote","oldHX":0,"newHX":)" + kMin +
             R"(,"deltaHX":)" + kMax + "}}"},

        // The capacity clean-up credited a cut-back stack to a reserve near the limit.
        {"a saved tile at the 64-bit limit", savedWorld(worldText(tileText("1", "0", kMax), playerText("0"))),
         "refused at tiles[0].hx"},
        {"a saved reserve at the 64-bit limit", savedWorld(worldText(tileText("1", "0", "12"), playerText(kMax))),
         "refused at players.p.hxBalance"},
        {"cut-back stacks never take a reserve past the limit",
         savedWorld(worldText(overfull, playerText(std::to_string(kLimit - 5))), reserveOfP),
         "reserve " + limit},
        {"a reserve at the limit keeps the stacks' excess out",
         savedWorld(worldText(tileText("1", "0", "14"), playerText(limit)), reserveOfP), "reserve " + limit},

        // A tile's defence summed its HX and its level.
        {"a saved defence level at the 64-bit limit",
         savedWorld(worldText(tileText("1", "0", "3", R"(,"defenseLevel":)" + kMax))),
         "refused at tiles[0].defenseLevel"},
        {"a tile row's defence level at the 64-bit limit",
         rows<SupabaseHexTileRow>(R"([{"q":1,"r":1,"defense_level":)" + kMax + "}]"), "refused at [0].defense_level"},
        {"a prescribed clamp still takes any size",
         rows<SupabaseHexTileRow>(R"([{"q":1,"r":1,"structure_tier":)" + kMax + "}]",
                                  [](const std::vector<SupabaseHexTileRow>& r) {
                                      // The tier is cut to 3 where the defence level above is
                                      // refused: a field with a clamp accepts any 64-bit number
                                      // because the stored value is small afterwards.
                                      return "tier " + std::to_string(r[0].structureTier);
                                  }),
         "tier 3"},
        {"a player row's karma clamp takes any size",
         rows<SupabasePlayerRow>(R"([{"id":"p","diplomacy_karma":)" + kMin + "}]",
                                 [](const std::vector<SupabasePlayerRow>& r) {
                                     // The same holds at the low end, where the smallest 64-bit
                                     // number becomes -100.
                                     return "karma " + std::to_string(r[0].diplomacyKarma);
                                 }),
         "karma -100"},
        {"a player row's home at the 64-bit limit",
         rows<SupabasePlayerRow>(R"([{"id":"p","home_q":1,"home_r":)" + kMax + "}]"), "refused at [0].home_r"},

        // Turns, counters, reserves and coordinates at the limits, restored and played on.
        {"a saved turn at the 64-bit limit", savedWorld(worldText("", "{}", R"(,"currentTurn":)" + kMax)),
         "refused at currentTurn"},
        {"a saved event count at the 64-bit limit",
         savedWorld(worldText("", "{}", R"(,"filteredOutOfShardEventsCount":)" + kMax)),
         "refused at filteredOutOfShardEventsCount"},
        {"a saved reserve at the lowest 64-bit value", savedWorld(worldText("", playerText(kMin))),
         "refused at players.p.hxBalance"},
        {"a saved tile near the 64-bit limit", savedWorld(worldText(tileText("9223372036854775806", "0", "1"))),
         "refused at tiles[0].q"},
        {"a played world with every number at the limits and every hex at the edge of the grid",
         played(worldAtTheLimits(), 3), "played to turn " + std::to_string(kMaxWorldTurn + 3)},
        {"a saved streaming timer as saved", streamedAfterRestore([](Json&) {}), "0 harvests"},
        {"a saved streaming timer far past its cycle counts one cycle",
         streamedAfterRestore([](Json& timer) { timer["accumulatedSeconds"] = 4e12; }), "1 harvests"},
        {"a saved progress far past a changed cycle counts one cycle",
         streamedAfterRestore([](Json& timer) {
             // Both fields change together. A progress of 1e12 would stand for that many finished
             // cycles of 300 seconds, yet the tick must pay out one.
             timer["cycleDurationSeconds"] = 300.0;
             timer["progress"] = 1e12;
         }),
         "1 harvests"},
        {"a saved landmark bonus that would shorten the streaming cycle to nothing",
         savedWorld(worldText(tileText("1", "0", "3",
                                       R"(,"landmark":{"name":"L","category":"Public Park","bonusDescription":"b",)"
                                       R"("turnHXBonus":1001})"))),
         "refused at tiles[0].landmark.turnHXBonus"},

        // Wide objects: read into a form with fast key lookup, so they cost what their size costs.
        {"a tile row of 80,000 keys", rows<SupabaseHexTileRow>(R"([{"q":1,"r":2)" + manyKeys(80000) + "}]"),
         "1 rows"},
        {"a saved world of 80,000 keys", savedWorld(worldText("", "{}", manyKeys(80000))), "read"},
        {"a saved tile of 80,000 keys, read again by the library after a byte order mark",
         savedWorld("\xEF\xBB\xBF" + worldText(tileText("1", "0", "3", manyKeys(80000)))), "read"},
        {"an action of 80,000 keys", action(R"({"x":0)" + manyKeys(80000) + "}"), "refused"},
    };
    // EXPECT_EQ lets the remaining cases run after a mismatch, and the description tells which one
    // it was. An exception other than a DecodingError is not turned into a result and would end
    // the loop.
    for (const auto& c : cases) EXPECT_EQ(c.outcome(), c.expected) << c.what;
}

} // namespace
} // namespace tessavo
