/*
 * Exercises reading, writing and deleting map tiles through two clients: live, whose requests
 * reach a loopback backend that records them, and mock, which answers without sending any. A live
 * test first seeds rows or injects faults, then awaits the call and compares the result with the
 * recorded query, method, headers or body. Recorded requests are looked up by position, so an
 * extra call shifts the later checks unless clearRequests comes between.
 */
#include "support/BackendTestSupport.h"

using namespace tessavo;
using namespace tessavo::testing;

namespace TESSAVO_FILE_LOCAL {

using Query = std::vector<std::pair<std::string, std::string>>;

// Derives coord_id and shard_id from q and r, so a test that needs them to disagree must overwrite
// shardId afterwards. The fixed update time lets whole rows be compared.
SupabaseHexTileRow tileRow(std::int64_t q, std::int64_t r, std::optional<std::string> owner = std::nullopt) {
    return SupabaseHexTileRow(SupabaseHexTileRow::coordinateKey(q, r), q, r, HexCoordinate{q, r}.shardID().description(),
                              owner, 3, "Beaches", std::nullopt, 2, 1, 0, {{"Stone", 2}}, false, 0, 4,
                              std::nullopt, std::nullopt, Date(kTestNow));
}

class TileTableTest : public BackendClientTest {};

TEST_F(TileTableTest, FetchesOneShardWithAnEqualityFilter) {
    // The second row lies in another shard, so getting a single row back shows that the filter was
    // applied. The rows carry few columns, which means that reading must fill in the rest.
    backend.seedRows("hex_tiles", {Json{{"coord_id", "-64:128"}, {"q", -64}, {"r", 128}, {"shard_id", "shard:-1:2"},
                                        {"updated_at", "2024-05-01 12:34:56.123456+00"}},
                                   Json{{"coord_id", "0:0"}, {"q", 0}, {"r", 0}, {"shard_id", "shard:0:0"}}});
    const auto rows = awaitTask(live.fetchTiles(HexShardID{-1, 2}));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].coordId, "-64:128");
    EXPECT_EQ(backend.requests().at(0).query, (Query{{"shard_id", "eq.shard:-1:2"}, {"select", "*"}}));
    EXPECT_EQ(backend.requests().at(0).method, "GET");
}

TEST_F(TileTableTest, SeveralShardsAreDeduplicatedSortedAndQuotedInOneRequest) {
    backend.seedRows("hex_tiles", {Json{{"q", 128}, {"r", 0}, {"shard_id", "shard:2:0"}},
                                   Json{{"q", -64}, {"r", 320}, {"shard_id", "shard:-1:5"}},
                                   Json{{"q", 0}, {"r", 0}, {"shard_id", "shard:0:0"}}});
    // An empty list is answered without a request. This matters for the positions below: the next
    // call is then request 0.
    EXPECT_TRUE(awaitTask(live.fetchTiles(std::vector<HexShardID>{})).empty());
    EXPECT_TRUE(backend.requests().empty());

    // The duplicate is dropped before the filter is chosen, so two equal shards use the plain eq
    // form rather than a list.
    EXPECT_EQ(awaitTask(live.fetchTiles(std::vector<HexShardID>{{2, 0}, {2, 0}})).size(), 1u);
    EXPECT_EQ(backend.requests().at(0).query, (Query{{"shard_id", "eq.shard:2:0"}, {"select", "*"}}));

    // Four ids shrink to three distinct ones, sent in sorted order. Two rows come back because
    // nothing was seeded for shard -1:-7.
    const auto rows = awaitTask(live.fetchTiles(std::vector<HexShardID>{{2, 0}, {-1, 5}, {2, 0}, {-1, -7}}));
    EXPECT_EQ(rows.size(), 2u);
    EXPECT_EQ(backend.requests().at(1).query,
              (Query{{"shard_id", R"(in.("shard:-1:-7","shard:-1:5","shard:2:0"))"}, {"select", "*"}}));
}

TEST_F(TileTableTest, VerifyConnectionReadsOneCoordinateWithTheGivenTimeOut) {
    awaitTask(live.verifyConnection(10));
    EXPECT_EQ(backend.requests().at(0).query, (Query{{"select", "coord_id"}, {"limit", "1"}}));
    backend.injectFault("GET", "hex_tiles", LoopbackFault::status(503, "down"));
    EXPECT_EQ(failureOf<BackendError>(live.verifyConnection(10))->message(), "HTTP 503: down");
    // The reply is held back beyond the 0.1 time-out, so the client ends the call itself and
    // reports a URL error instead of an HTTP status.
    backend.injectFault("GET", "hex_tiles", LoopbackFault::delay(1500));
    const auto slow = failureOf<BackendError>(live.verifyConnection(0.1));
    ASSERT_TRUE(slow.has_value());
    EXPECT_TRUE(isURLError(*slow, URLErrorCode::timedOut));
    awaitTask(mock.verifyConnection(10));
    // The three live calls were recorded, including the one that timed out; the mock's call added
    // nothing.
    EXPECT_EQ(backend.requests().size(), 3u);
}

TEST_F(TileTableTest, UpsertSendsTheFullRow) {
    const auto row = tileRow(5, -3, "p");
    awaitTask(live.upsertTileRow(row));
    ASSERT_EQ(backend.requests().size(), 1u);
    const auto& request = backend.requests()[0];
    // Naming coord_id as the conflict column, together with the merge-duplicates preference, makes
    // the insert update an existing row with that key.
    EXPECT_EQ(request.query, (Query{{"on_conflict", "coord_id"}}));
    EXPECT_EQ(request.header("prefer"), "resolution=merge-duplicates");
    EXPECT_EQ(request.header("content-type"), "application/json");
    EXPECT_EQ(request.json(), Json(row));
    EXPECT_EQ(keyed::decodeValue<SupabaseHexTileRow>(backend.rows("hex_tiles").at(0)), row);
}

TEST_F(TileTableTest, A400IsRetriedOnceWithTheLegacyPayload) {
    // With this switch on, the backend refuses the full row, so the first request fails with 400
    // and the second carries the smaller payload.
    backend.setLegacyTileSchema(true);
    const auto row = tileRow(5, -3);
    awaitTask(live.upsertTileRow(row));
    ASSERT_EQ(backend.requests().size(), 2u);
    EXPECT_EQ(backend.requests()[1].json(), row.legacyCorePayload(Date(kTestNow)));
    // The retry changes the body but must keep the conflict column and the merge preference, or it
    // would no longer be the same upsert.
    EXPECT_EQ(backend.requests()[1].query, backend.requests()[0].query);
    EXPECT_EQ(backend.requests()[1].header("prefer"), "resolution=merge-duplicates");
    ASSERT_EQ(backend.rows("hex_tiles").size(), 1u);
    // A tile without an owner is stored with an explicit null. If the key were left out, at()
    // would throw here.
    EXPECT_TRUE(backend.rows("hex_tiles")[0].at("owner_id").is_null());

    // The retry's own failure is reported; there is no third attempt.
    backend.clearRequests();
    // Injected faults are used up one per request, in the order given, so the first attempt gets
    // "bad" and the retry "still bad".
    backend.injectFault("POST", "hex_tiles", LoopbackFault::status(400, "bad"));
    backend.injectFault("POST", "hex_tiles", LoopbackFault::status(400, "still bad"));
    EXPECT_EQ(failureOf<BackendError>(live.upsertTileRow(row))->message(), "HTTP 400: still bad");
    EXPECT_EQ(backend.requests().size(), 2u);
}

TEST_F(TileTableTest, OtherFailuresAreNotRetried) {
    // Only a 400 leads to the legacy payload. A conflict or a server error must reach the caller
    // after a single request.
    for (const int status : {409, 500}) {
        backend.clearRequests();
        backend.injectFault("POST", "hex_tiles", LoopbackFault::status(status, "no"));
        const auto error = failureOf<BackendError>(live.upsertTileRow(tileRow(1, 1)));
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->code(), status);
        EXPECT_EQ(error->message(), "HTTP " + std::to_string(status) + ": no");
        EXPECT_EQ(backend.requests().size(), 1u);
    }
}

TEST_F(TileTableTest, UpsertTileWritesTheModelTileInItsOwnShard) {
    // Shard centres lie 64 apart on each axis. 40 is nearer to 64 than to 0, and -33 is nearer to
    // -64 than to 0, which gives shard 1:-1.
    const HexTile tile(HexCoordinate{40, -33}, TileOwnership::owned("p"), TerrainBiome::desert, ResourceBundle(), 2);
    awaitTask(live.upsertTile(tile));
    const Json body = backend.requests().at(0).json();
    EXPECT_EQ(body.at("shard_id"), "shard:1:-1");
    EXPECT_EQ(body.at("coord_id"), "40:-33");
    EXPECT_EQ(body.at("updated_at"), "2024-05-01T12:34:56Z");
}

TEST_F(TileTableTest, DeletesByOwnerOrByShard) {
    // The first two tiles lie in shard 0:0 and the third in 1:0, so each delete below removes one
    // row and the tile owned by q remains.
    backend.seedRows("hex_tiles", {Json(tileRow(0, 0, "p")), Json(tileRow(1, 0, "q")), Json(tileRow(64, 0))});
    // The argument's type picks the column to filter on, so the owner is passed as an explicit
    // std::string.
    awaitTask(live.deleteTiles(std::string("p")));
    awaitTask(live.deleteTiles(HexShardID{1, 0}));
    EXPECT_EQ(backend.requests().at(0).query, (Query{{"owner_id", "eq.p"}}));
    EXPECT_EQ(backend.requests().at(1).query, (Query{{"shard_id", "eq.shard:1:0"}}));
    EXPECT_EQ(backend.requests().at(1).method, "DELETE");
    ASSERT_EQ(backend.rows("hex_tiles").size(), 1u);
    EXPECT_EQ(backend.rows("hex_tiles")[0].at("owner_id"), "q");
}

TEST_F(TileTableTest, TheMockSeedsAnUntouchedShardWithItsCentreHex) {
    const auto first = awaitTask(mock.fetchTiles(HexShardID{1, -2}));
    ASSERT_EQ(first.size(), 1u);
    // The seed row sits at the shard's coordinates times 64: shard 1:-2 gives hex 64:-128.
    EXPECT_EQ(first[0], SupabaseHexTileRow("64:-128", 64, -128, "shard:1:-2", std::nullopt, 1, "Grasslands",
                                           std::nullopt, 1, 0, 0, {}, false, 0, 1, std::nullopt, std::nullopt,
                                           std::nullopt));
    // Reading again returns the row made by the first read, with no second one added.
    EXPECT_EQ(awaitTask(mock.fetchTiles(HexShardID{1, -2})), first);

    // Several shards make no seed rows.
    EXPECT_TRUE(awaitTask(mock.fetchTiles(std::vector<HexShardID>{{3, 3}, {4, 4}})).empty());
    // The list read still finds rows that already exist: shard 4:4 adds nothing and 1:-2 returns
    // its earlier seed.
    EXPECT_EQ(awaitTask(mock.fetchTiles(std::vector<HexShardID>{{4, 4}, {1, -2}})), first);

    awaitTask(mock.deleteTiles(HexShardID{1, -2}));
    awaitTask(mock.upsertTileRow(tileRow(64, -128, "p")));
    EXPECT_EQ(awaitTask(mock.fetchTiles(HexShardID{1, -2})).at(0).ownerId, "p");
    awaitTask(mock.deleteTiles(std::string("p")));
    // Once the owner's tile is gone and the shard itself is deleted, the next read seeds the
    // centre hex afresh.
    awaitTask(mock.deleteTiles(HexShardID{1, -2}));
    EXPECT_EQ(awaitTask(mock.fetchTiles(HexShardID{1, -2})), first);
    EXPECT_TRUE(backend.requests().empty());
}

TEST_F(TileTableTest, TheMockFilesRowsUnderTheShardTheirKeyNames) {
    auto row = tileRow(500, 500, "p");
    // By its coordinates this tile belongs to shard 8:8, but the key decides. Empty parts between
    // colons are skipped and the trailing text is ignored, leaving 2 and -3.
    row.shardId = "shard::2::-3:extra";
    awaitTask(mock.upsertTileRow(row));
    EXPECT_EQ(awaitTask(mock.fetchTiles(HexShardID{2, -3})).at(0).coordId, "500:500");
    auto stray = tileRow(7, 7);
    // A key whose numbers cannot be read files the row under shard 0:0. The read below finds just
    // this row, because a shard that holds one gets no seed.
    stray.shardId = "shard:x:1";
    awaitTask(mock.upsertTileRow(stray));
    const auto origin = awaitTask(mock.fetchTiles(HexShardID{0, 0}));
    ASSERT_EQ(origin.size(), 1u);
    EXPECT_EQ(origin[0].coordId, "7:7");

    awaitTask(mock.upsertTileRow(tileRow(501, 500)));
    awaitTask(mock.deleteTiles(std::string("p")));
    auto left = awaitTask(mock.fetchTiles(std::vector<HexShardID>{{8, 8}, {0, 0}}));
    // The two rows are 501:500, filed under 8:8, and the stray 7:7 under 0:0. Neither has an
    // owner, so the delete for p leaves them.
    EXPECT_EQ(left.size(), 2u);
    EXPECT_TRUE(backend.requests().empty());
}

} // namespace
