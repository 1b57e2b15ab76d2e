#pragma once

#include "schema/PostgresCluster.h"
#include "schema/RestGateway.h"
#include "support/BackendTestSupport.h"

#include <filesystem>
#include <vector>

namespace tessavo::testing {

// The cluster of the whole program, with the migrations applied.
extern PostgresCluster* schemaCluster;
std::vector<std::filesystem::path> migrationFiles();
void applyMigrations(PostgresCluster& cluster);

// The real client against the migrated database: the loopback double hands every REST request to the gateway,
// which runs the SQL the platform's REST layer makes of it. Every test starts from empty tables.
class SchemaTest : public BackendClientTest {
protected:
    SchemaTest() : gateway(*schemaCluster) {
        backend.restHandler = [this](const RecordedRequest& request) { return gateway.answer(request); };
        const auto emptied = db().exec(
            "TRUNCATE public.players, public.hex_tiles, public.shard_events, public.diplomatic_relations, "
            "public.trade_routes, public.allied_troop_loans, public.tile_trade_offers, public.world_shards, "
            "public.raider_camps, public.raider_patrols, public.action_idempotency_log, public.hex_shards, "
            "tessavo_private.shard_ticks");
        EXPECT_TRUE(emptied.ok()) << emptied.message;
    }

    PostgresCluster& db() { return *schemaCluster; }
    std::int64_t count(const std::string& table) { return std::stoll(*db().exec("SELECT count(*) FROM " + table).scalar()); }

    RestGateway gateway;
};

} // namespace tessavo::testing
