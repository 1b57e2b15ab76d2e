#pragma once

// Fixtures for the command suites: a small world with two players on a subscribed shard, refusal capture,
// and a fingerprint of everything a command may change, so that a refused command can be shown to leave
// the world as it was (but for the wild tiles its reads generated).

#include "EngineTestSupport.h"

#include "Engine/GameEngineError.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace tessavo {

inline void PrintTo(const GameEngineError& error, std::ostream* os) { *os << error.description(); }

namespace test {

struct WorldFingerprint {
    TileStore::Map tiles;
    std::map<std::string, PlayerState> players;
    std::map<std::string, ResourceBundle> resources;
    std::vector<RegionShardEvent> log;
    std::int64_t filtered = 0;
    std::unordered_set<HexShardID> shards;
    std::optional<CombatResolution> lastCombat;
    std::optional<GameWorldEngine::TriggeredMineEvent> lastMine;
    std::vector<AlliedTroopLoan> loans;
    std::map<std::string, std::int64_t> idle;
    std::vector<RegionalQuest> quests;
    OnboardingState onboarding;
    std::optional<PlaystyleMasteryState> mastery;
    bool usedFreeFoothold = false;
    std::set<std::string> encountered;

    static WorldFingerprint of(const GameWorldEngine& e) {
        return {e.tiles(),          e.players(),          e.playerResources(),
                e.shardEventLog(),  e.filteredOutOfShardEventsCount(), e.subscribedShards(),
                e.lastCombatResolution(), e.lastTriggeredMineEvent(), e.alliedTroopLoans(),
                e.idleTurnsByPlayer(), e.activeQuests(), e.onboardingState(),
                e.playstyleMastery(), e.usedFreeFootholdInLatestStride(), e.encounteredFactionIDs()};
    }
};

// Everything as before; tiles that were not stored before may only be the hexes' generated wild tiles.
inline void expectUnchangedButGeneratedTiles(const WorldFingerprint& before, const GameWorldEngine& engine) {
    const WorldFingerprint after = WorldFingerprint::of(engine);
    for (const auto& [coordinate, tile] : before.tiles) {
        const auto it = after.tiles.find(coordinate);
        ASSERT_NE(it, after.tiles.end()) << coordinate.description() << " vanished";
        EXPECT_EQ(it->second, tile) << coordinate.description() << " changed";
    }
    for (const auto& [coordinate, tile] : after.tiles) {
        if (!before.tiles.count(coordinate)) {
            EXPECT_EQ(tile, HexTile::generateWildTile(coordinate)) << coordinate.description() << " is not generated";
        }
    }
    EXPECT_EQ(after.players, before.players);
    EXPECT_EQ(after.resources, before.resources);
    EXPECT_EQ(after.log, before.log);
    EXPECT_EQ(after.filtered, before.filtered);
    EXPECT_EQ(after.shards, before.shards);
    EXPECT_EQ(after.lastCombat, before.lastCombat);
    EXPECT_EQ(after.lastMine, before.lastMine);
    EXPECT_EQ(after.loans, before.loans);
    EXPECT_EQ(after.idle, before.idle);
    EXPECT_EQ(after.quests, before.quests);
    EXPECT_EQ(after.onboarding, before.onboarding);
    EXPECT_EQ(after.mastery, before.mastery);
    EXPECT_EQ(after.usedFreeFoothold, before.usedFreeFoothold);
    EXPECT_EQ(after.encountered, before.encountered);
}

// Runs the command, expects exactly this refusal, and expects the world untouched but for generated tiles.
template <typename Command>
void expectRefused(GameWorldEngine& engine, const GameEngineError& expected, Command&& command) {
    const WorldFingerprint before = WorldFingerprint::of(engine);
    try {
        command();
        ADD_FAILURE() << "accepted; expected: " << expected.description();
    } catch (const GameEngineError& error) {
        EXPECT_EQ(error, expected) << "refused with: " << error.description();
    }
    expectUnchangedButGeneratedTiles(before, engine);
}

// "a" and "b" on an otherwise empty map whose shard around (0, 0) is subscribed. Their display names are
// "a name" and "b name".
struct CommandWorld : EngineHarness {
    explicit CommandWorld(std::shared_ptr<ComputerFactions> computerFactions = AIRivalEngine::computerFactions())
        : EngineHarness(std::move(computerFactions)) {
        GameWorldEngineTestAccess::subscribe(engine, HexCoordinate{0, 0}.shardID());
        addPlayer("a", false);
        addPlayer("b", false);
    }

    void setReserve(const std::string& id, std::int64_t hx) { player(id).hxBalance = hx; }
    void setHX(const HexCoordinate& at, std::int64_t hx) {
        editTile(at, [hx](HexTile& t) { t.hx = hx; });
    }
    // A walk standing on `at`, started there.
    void standOn(const std::string& id, const HexCoordinate& at) {
        player(id).activeStride = StrideSession(UUID(), clock->now(), at, false, true, {}, {{at, 1.0}});
    }
    ResourceBundle resourcesOf(const std::string& id) const {
        const auto it = engine.playerResources().find(id);
        return it == engine.playerResources().end() ? ResourceBundle() : it->second;
    }
    // Newest first.
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const auto& event : engine.shardEventLog()) out.push_back(event.message);
        return out;
    }
};

} // namespace test
} // namespace tessavo
