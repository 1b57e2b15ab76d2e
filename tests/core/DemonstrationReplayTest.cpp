// The seeded demonstration world played turn by turn must give exactly the recorded outcomes: every tile,
// player, event and computer-faction state, and how far the random source moved, turn after turn. The digests
// in tests/data were recorded from the straightforward implementation; any speed work on the turn has to keep
// them. By default a short horizon runs; TESSAVO_REPLAY_TURNS=1000 checks every recorded turn of every seed,
// and TESSAVO_REPLAY_RECORD=FILE writes the digests of the current code instead of comparing.

#include "AI/AIRivalEngine.h"
#include "Engine/GameWorldEngine.h"
#include "Engine/GameWorldSnapshotText.h"
#include "Foundation/Clock.h"
#include "Foundation/Json.h"
#include "Foundation/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

constexpr std::uint64_t seeds[] = {2026, 7, 90210};
constexpr std::int64_t catchUpTurns[] = {100, 300, 1000};
constexpr std::int64_t defaultTurns = 120;

struct Digest {
    std::uint64_t value = 1469598103934665603ull;
    void add(std::string_view text) {
        for (const unsigned char c : text) {
            value ^= c;
            value *= 1099511628211ull;
        }
        value ^= 0xff;
        value *= 1099511628211ull;
    }
    void add(std::uint64_t number) { add(std::to_string(number)); }
};

// Everything a turn can change that a player or a later turn can see, in an order of its own.
std::string digestOf(const GameWorldEngine& engine, const SeededRandomSource& random) {
    Digest digest;
    GameWorldSnapshot snapshot = engine.exportSnapshot(0, 0);
    std::vector<std::pair<HexCoordinate, const HexTile*>> tiles;
    tiles.reserve(snapshot.tiles.size());
    for (const auto& [coordinate, tile] : snapshot.tiles) tiles.emplace_back(coordinate, &tile);
    std::sort(tiles.begin(), tiles.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [coordinate, tile] : tiles) {
        digest.add(coordinate.description());
        digest.add(Json(*tile).dump());
    }
    GameWorldSnapshot rest = snapshot;
    rest.tiles.clear();
    digest.add(encodeSnapshotText(rest));

    const TransientWorldState& transient = engine.transient();
    digest.add(Json(transient.raiderCamps).dump());
    digest.add(Json(transient.raiderPatrols).dump());
    digest.add(Json(transient.recentRaiderEvents).dump());
    if (transient.lastCombatResolution) digest.add(Json(*transient.lastCombatResolution).dump());
    for (const auto& id : transient.encounteredFactionIDs) digest.add(id);
    for (const auto& [id, fraction] : transient.fractionalHXReserveByPlayer) {
        digest.add(id);
        digest.add(Json(fraction).dump());
    }
    // How far the random source moved: the next value a copy draws.
    SeededRandomSource next = random;
    digest.add(next.nextUInt64());

    std::ostringstream out;
    out << std::hex << digest.value;
    return out.str();
}

struct World {
    std::shared_ptr<ManualClock> clock;
    std::shared_ptr<SeededRandomSource> random;
    std::unique_ptr<GameWorldEngine> engine;
};

World demonstrationWorld(std::uint64_t seed) {
    World world{std::make_shared<ManualClock>(Date(700000000)), std::make_shared<SeededRandomSource>(seed), {}};
    world.engine = std::make_unique<GameWorldEngine>(
        true, 2, GameWorldEngineServices{world.clock, world.random, {}, AIRivalEngine::computerFactions()});
    return world;
}

// A player back after two hours: the copy catches up at once (as many turns as a catch-up runs).
std::string catchUpDigest(const World& from) {
    World copy{std::make_shared<ManualClock>(from.clock->now()), std::make_shared<SeededRandomSource>(*from.random),
               {}};
    copy.engine = std::make_unique<GameWorldEngine>(
        false, from.engine->visionRadius(),
        GameWorldEngineServices{copy.clock, copy.random, {}, AIRivalEngine::computerFactions()});
    copy.engine->copyStateFrom(*from.engine);
    copy.clock->advance(2 * 3600);
    const std::int64_t run = copy.engine->processElapsedTurns(copy.clock->now());
    return std::to_string(run) + ":" + digestOf(*copy.engine, *copy.random);
}

// "seed turn digest" per turn, and "seed catchup@turn run:digest" for each catch-up.
std::vector<std::string> play(std::uint64_t seed, std::int64_t turns) {
    std::vector<std::string> lines;
    World world = demonstrationWorld(seed);
    const std::string prefix = std::to_string(seed) + " ";
    lines.push_back(prefix + "0 " + digestOf(*world.engine, *world.random));
    for (std::int64_t turn = 1; turn <= turns; ++turn) {
        world.clock->advance(GameWorldEngine::turnDurationSeconds);
        const std::int64_t run = world.engine->processElapsedTurns(world.clock->now());
        lines.push_back(prefix + std::to_string(turn) + " " + std::to_string(run) + ":" +
                        digestOf(*world.engine, *world.random));
        if (std::find(std::begin(catchUpTurns), std::end(catchUpTurns), turn) != std::end(catchUpTurns))
            lines.push_back(prefix + "catchup@" + std::to_string(turn) + " " + catchUpDigest(world));
    }
    return lines;
}

std::int64_t horizon() {
    const char* turns = std::getenv("TESSAVO_REPLAY_TURNS");
    return turns ? std::max<std::int64_t>(1, std::atoll(turns)) : defaultTurns;
}

std::map<std::string, std::string> recorded() {
    std::ifstream in(TESSAVO_TEST_DATA_DIR "/demonstration-digests.txt");
    std::map<std::string, std::string> byKey;
    std::string seed, turn, digest;
    while (in >> seed >> turn >> digest) byKey[seed + " " + turn] = digest;
    return byKey;
}

TEST(DemonstrationReplay, EveryTurnMatchesTheRecordedDigests) {
    const std::int64_t turns = horizon();
    // The short default plays one seed; the long run all of them.
    const std::size_t seedCount = turns > defaultTurns ? std::size(seeds) : 1;
    if (const char* path = std::getenv("TESSAVO_REPLAY_RECORD")) {
        std::ofstream out(path);
        for (std::size_t s = 0; s < seedCount; ++s)
            for (const auto& line : play(seeds[s], turns)) out << line << '\n';
        GTEST_SKIP() << "digests written to " << path;
    }
    const auto expected = recorded();
    ASSERT_FALSE(expected.empty()) << "no recorded digests";
    for (std::size_t s = 0; s < seedCount; ++s) {
        std::size_t compared = 0;
        for (const auto& line : play(seeds[s], turns)) {
            const std::size_t last = line.rfind(' ');
            const auto it = expected.find(line.substr(0, last));
            if (it == expected.end()) continue;
            ++compared;
            // The first difference is the one worth reading; the later ones follow from it.
            ASSERT_EQ(line.substr(last + 1), it->second) << "seed and turn: " << line.substr(0, last);
        }
        EXPECT_GT(compared, static_cast<std::size_t>(turns)) << "seed " << seeds[s];
    }
}

} // namespace TESSAVO_FILE_LOCAL
} // namespace tessavo
