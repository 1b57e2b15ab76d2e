/*
 * Checks how player rows are decoded and encoded, and how the client reads, upserts and deletes
 * them. The same client type is used over two transports: one sends requests to a loopback backend
 * that records them and can inject faults, and the other keeps its own table and sends nothing.
 * Live tests therefore look at the recorded requests, while mock tests look at the rows read back.
 * The two stores are separate, so rows seeded in the backend are not visible to the mock.
 */
#include "Backend/SupabaseServiceError.h"
#include "support/BackendTestSupport.h"

#include <set>

using namespace tessavo;
using namespace tessavo::testing;

namespace TESSAVO_FILE_LOCAL {

// Gives the key names as a sorted set, so a test can state exactly which columns were sent without
// depending on their order or values.
std::set<std::string> keysOf(const Json& object) {
    std::set<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it) keys.insert(it.key());
    return keys;
}

class PlayerTableTest : public BackendClientTest {
protected:
    // A full upsert with varied values. The default karma of 150 lies above the limit on purpose,
    // so a plain call also shows the cut to 100. The two flags after the home are the privacy
    // setting and the request to clear the home.
    QCoro::Task<void> upsertAda(SupabaseGameServiceClient& client, std::string username = "Ada",
                                std::optional<std::int64_t> karma = 150) {
        return client.upsertPlayer("player-ada", username, std::string("gc-1"), "Analytical", "#112233", 7,
                                   ResourceBundle(4, 0, 2), HexCoordinate{5, -3}, true, false, karma);
    }
};

TEST(SupabasePlayerRowTest, ReadsLenientlyAndWritesSnakeCaseKeys) {
    // Only the id is required, and the remaining fields take defaults. With no is_ai given, the
    // flag is inferred from the id: "ai_raider_1_2_3" counts as AI and "player-1" does not.
    const auto raider = keyed::decodeValue<SupabasePlayerRow>(Json{{"id", "ai_raider_1_2_3"}});
    EXPECT_EQ(raider, SupabasePlayerRow("ai_raider_1_2_3", "Commander", std::nullopt, "Vanguard", "#00E5FF", true));
    EXPECT_EQ(raider.reserveHx, 3);
    EXPECT_FALSE(keyed::decodeValue<SupabasePlayerRow>(Json{{"id", "player-1"}}).isAi);

    // Mixes both key spellings. A null under game_center_id does not hide the value under
    // gameCenterId, and karma of 250 is cut to 100.
    const auto row = keyed::decodeValue<SupabasePlayerRow>(Json::parse(R"({
        "id":"p","username":"Ada","game_center_id":null,"gameCenterId":"gc","faction_name":"F","colorHex":"#ABCDEF",
        "is_ai":false,"reserveHx":9,"wood":1,"stone":2,"water":3,"home_q":4,"homeR":-5,"is_privacy_safe":true,
        "diplomacy_karma":250,"updated_at":"2024-05-01 12:34:56+00"})"));
    EXPECT_EQ(row, SupabasePlayerRow("p", "Ada", "gc", "F", "#ABCDEF", false, 9, 1, 2, 3, 4, -5, true, 100,
                                     Date(kTestNow)));
    EXPECT_EQ(keyed::decodeValue<SupabasePlayerRow>(Json{{"id", "p"}, {"diplomacy_karma", -250}}).diplomacyKarma, -100);

    const Json written = SupabasePlayerRow("p", "Ada");
    // Comparing the dumped text pins the key order as well as the values. Absent optional fields
    // are left out instead of being written as null, which matters in a merging upsert, where a
    // null would overwrite the stored value.
    EXPECT_EQ(written.dump(), R"({"id":"p","username":"Ada","faction_name":"Vanguard","color_hex":"#00E5FF",)"
                              R"("is_ai":false,"reserve_hx":3,"wood":0,"stone":0,"water":0,"is_privacy_safe":false,)"
                              R"("diplomacy_karma":0})");
    EXPECT_EQ(Json(SupabasePlayerRow("p", "A", {}, "F", "#1", false, 3, 0, 0, 0, 1, 2, false, 0, Date(kTestNow)))
                  .at("updated_at"),
              "2024-05-01T12:34:56Z");

    // Leniency covers missing fields, not wrong types: a number as text, 1 for a boolean and an
    // unreadable date all fail, as does an absent or null id.
    for (const char* bad : {R"({"username":"no id"})", R"({"id":null})", R"({"id":"p","wood":"3"})",
                            R"({"id":"p","is_ai":1})", R"({"id":"p","updated_at":"yesterday"})"})
        EXPECT_THROW(keyed::decodeValue<SupabasePlayerRow>(Json::parse(bad)), DecodingError) << bad;
}

TEST_F(PlayerTableTest, FetchPlayersReadsTheTable) {
    backend.seedRows("players", {Json{{"id", "p-1"}, {"username", "Ada"}, {"updated_at", "2024-05-01T12:34:56.5+00"}},
                                 Json{{"id", "ai_raider_1"}}});
    const auto rows = awaitTask(live.fetchPlayers());
    ASSERT_EQ(rows.size(), 2u);
    // The half second survives decoding, and the short "+00" offset is accepted.
    EXPECT_EQ(rows[0].updatedAt, Date(kTestNow + 0.5));
    EXPECT_TRUE(rows[1].isAi);
    ASSERT_EQ(backend.requests().size(), 1u);
    const std::vector<std::pair<std::string, std::string>> query{{"select", "*"}};
    EXPECT_EQ(backend.requests()[0].query, query);
}

TEST_F(PlayerTableTest, UpsertSendsTheHandBuiltObject) {
    awaitTask(upsertAda(live));
    ASSERT_EQ(backend.requests().size(), 1u);
    const auto& request = backend.requests()[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/rest/v1/players");
    // The conflict column and the merge preference below belong together: they turn a plain insert
    // into an update when the id already exists.
    const std::vector<std::pair<std::string, std::string>> query{{"on_conflict", "id"}};
    EXPECT_EQ(request.query, query);
    EXPECT_EQ(request.header("content-type"), "application/json");
    EXPECT_EQ(request.header("prefer"), "resolution=merge-duplicates");
    // Karma arrives as 150 and leaves as 100. A stone count of 0 is still sent, because the bundle
    // as a whole was given.
    EXPECT_EQ(request.json(), Json::parse(R"({"id":"player-ada","username":"Ada","faction_name":"Analytical",
        "color_hex":"#112233","reserve_hx":7,"is_privacy_safe":true,"updated_at":"2024-05-01T12:34:56Z",
        "game_center_id":"gc-1","wood":4,"stone":0,"water":2,"diplomacy_karma":100,"home_q":5,"home_r":-3})"));
    EXPECT_EQ(backend.rows("players").size(), 1u);
}

TEST_F(PlayerTableTest, UpsertLeavesOutWhatIsAbsentAndClearsTheHomeWithNulls) {
    // Gives a home and asks for it to be cleared. The clear request wins, so both columns go out
    // as null.
    awaitTask(live.upsertPlayer("p", "Bo", std::nullopt, "F", "#1", 3, std::nullopt, HexCoordinate{1, 1}, false,
                                true, -250));
    // With no home and no clear request, the home columns are absent altogether, so the merge
    // leaves the stored home as it is. The same goes for resources, karma and the game centre id.
    awaitTask(live.upsertPlayer("p", "Bo", std::nullopt, "F", "#1", 3, std::nullopt, std::nullopt, false, false,
                                std::nullopt));
    ASSERT_EQ(backend.requests().size(), 2u);
    const Json cleared = backend.requests()[0].json();
    EXPECT_TRUE(cleared.at("home_q").is_null());
    EXPECT_TRUE(cleared.at("home_r").is_null());
    EXPECT_EQ(cleared.at("diplomacy_karma"), -100);
    EXPECT_EQ(keysOf(backend.requests()[1].json()),
              (std::set<std::string>{"id", "username", "faction_name", "color_hex", "reserve_hx", "is_privacy_safe",
                                     "updated_at"}));
}

TEST_F(PlayerTableTest, ANameClashFailsWithDisplayNameTakenAndNoRetry) {
    // Differs from the name below in case and spacing and belongs to another id, so the clash is
    // found only if names are normalised before they are compared.
    backend.seedRows("players", {Json{{"id", "other"}, {"username", "ada   lovelace"}}});
    const auto viaIndex = failureOf<SupabaseServiceError>(upsertAda(live, " Ada Lovelace "));
    ASSERT_TRUE(viaIndex.has_value());
    // The error carries the name as it was typed, with its outer spaces, and not the normalised
    // form.
    EXPECT_EQ(*viaIndex, SupabaseServiceError::displayNameTaken(" Ada Lovelace "));
    EXPECT_EQ(backend.requests().size(), 1u);

    backend.clearRequests();
    // Status 400 would normally lead to a retry. The text names both the username and a duplicate
    // key, so it counts as a clash, and the second request is held back.
    backend.injectFault("POST", "players", LoopbackFault::status(400, "Key (username)=(x): duplicate key value"));
    EXPECT_TRUE(failureOf<SupabaseServiceError>(upsertAda(live)).has_value());
    EXPECT_EQ(backend.requests().size(), 1u);
}

TEST_F(PlayerTableTest, A400WithoutAClashMarkerIsRetriedOnceWithTheCoreColumns) {
    // Makes the backend refuse the newer columns, as a database with the older table layout would.
    backend.setPlayerSchemaRejectsNewColumns(true);
    awaitTask(upsertAda(live));
    ASSERT_EQ(backend.requests().size(), 2u);
    const Json retry = backend.requests()[1].json();
    // The second body drops the privacy flag, the game centre id, the resources and the karma but
    // keeps the home, so the player is still saved.
    EXPECT_EQ(keysOf(retry), (std::set<std::string>{"id", "username", "faction_name", "color_hex", "reserve_hx",
                                                     "updated_at", "home_q", "home_r"}));
    EXPECT_EQ(retry.at("home_q"), 5);
    EXPECT_EQ(backend.requests()[1].query, backend.requests()[0].query);
    EXPECT_EQ(backend.requests()[1].header("prefer"), "resolution=merge-duplicates");
    ASSERT_EQ(backend.rows("players").size(), 1u);
    EXPECT_EQ(backend.rows("players")[0].at("username"), "Ada");

    // "duplicate key" without "username" is no clash: the retry goes out, and its own failure is reported.
    backend.clearRequests();
    // Faults are used up in the order they were injected, one for each request: the first attempt
    // gets the 400 and the retry gets the 500.
    backend.injectFault("POST", "players", LoopbackFault::status(400, "duplicate key value violates players_pkey"));
    backend.injectFault("POST", "players", LoopbackFault::status(500, "retry failed"));
    const auto error = failureOf<BackendError>(upsertAda(live));
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->message(), "HTTP 500: retry failed");
    EXPECT_EQ(backend.requests().size(), 2u);

    // A clash reported by the retry is still a clash.
    backend.clearRequests();
    backend.injectFault("POST", "players", LoopbackFault::status(400, "column does not exist"));
    // 23505 is the Postgres code for a unique violation. It marks a clash by itself, even though
    // the text doesn't mention the username.
    backend.injectFault("POST", "players", LoopbackFault::status(409, R"({"code":"23505"})"));
    EXPECT_TRUE(failureOf<SupabaseServiceError>(upsertAda(live)).has_value());
    EXPECT_EQ(backend.requests().size(), 2u);
}

TEST_F(PlayerTableTest, A409WithoutAMarkerFailsWithoutRetry) {
    backend.injectFault("POST", "players", LoopbackFault::status(409, "conflict"));
    // The status alone is not taken as a name clash. The caller gets the plain HTTP error, and the
    // reduced retry is reserved for a 400.
    const auto error = failureOf<BackendError>(upsertAda(live));
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->code(), 409);
    EXPECT_EQ(error->message(), "HTTP 409: conflict");
    EXPECT_EQ(backend.requests().size(), 1u);
}

TEST_F(PlayerTableTest, NameAvailabilityComparesNormalisedNamesIgnoringCase) {
    backend.seedRows("players", {Json{{"id", "p-1"}, {"username", "  ada   LOVELACE "}}, Json{{"id", "p-2"}, {"username", "Bo"}}});
    for (auto* client : {&live, &mock}) {
        // The mock doesn't see the seeded backend rows, so the same two players are written to its
        // own table before the shared checks.
        if (client == &mock) {
            awaitTask(mock.upsertPlayer("p-1", "  ada   LOVELACE ", {}, "F", "#1", 3, {}, {}, false, false, {}));
            awaitTask(mock.upsertPlayer("p-2", "Bo", {}, "F", "#1", 3, {}, {}, false, false, {}));
        }
        EXPECT_FALSE(awaitTask(client->isDisplayNameAvailable("Ada Lovelace", std::nullopt)));
        // The optional id names the player who is asking. Excluding p-2 still leaves p-1 as the
        // holder, while excluding p-1 below lets that player keep their own name.
        EXPECT_FALSE(awaitTask(client->isDisplayNameAvailable(" ADA  lovelace", std::string("p-2"))));
        EXPECT_TRUE(awaitTask(client->isDisplayNameAvailable("Ada Lovelace", std::string("p-1"))));
        EXPECT_TRUE(awaitTask(client->isDisplayNameAvailable("Cy", std::nullopt)));
    }
    const std::vector<std::pair<std::string, std::string>> query{{"select", "id,username"}};
    EXPECT_EQ(backend.requests().back().query, query);
    // Four checks on the live client, and none from the mock.
    EXPECT_EQ(backend.requests().size(), 4u);
}

TEST_F(PlayerTableTest, AnInvalidNameIsUnavailableWithoutARequest) {
    EXPECT_FALSE(awaitTask(live.isDisplayNameAvailable("A", std::nullopt)));
    EXPECT_FALSE(awaitTask(mock.isDisplayNameAvailable("   ", std::nullopt)));
    EXPECT_TRUE(backend.requests().empty());
}

TEST_F(PlayerTableTest, TheNameCheckNeedsBothColumns) {
    // A row without a username can't be compared. Skipping it could report a taken name as free,
    // so the check fails instead.
    backend.injectFault("GET", "players", LoopbackFault::status(200, R"([{"id":"p-1"}])"));
    EXPECT_TRUE(failureOf<DecodingError>(live.isDisplayNameAvailable("Ada", std::nullopt)).has_value());
}

TEST_F(PlayerTableTest, DeletePlayerSendsAnEqualityFilter) {
    backend.seedRows("players", {Json{{"id", "p-1"}}, Json{{"id", "p-2"}}});
    awaitTask(live.deletePlayer("p-1"));
    // The filter is what limits the delete to one row, and the row count below confirms that p-2
    // survives.
    const std::vector<std::pair<std::string, std::string>> query{{"id", "eq.p-1"}};
    EXPECT_EQ(backend.requests().at(0).query, query);
    ASSERT_EQ(backend.rows("players").size(), 1u);
    backend.injectFault("DELETE", "players", LoopbackFault::status(404, ""));
    const auto error = failureOf<BackendError>(live.deletePlayer("p-2"));
    ASSERT_TRUE(error.has_value());
    // With an empty body the message stops after the status, with no colon or trailing text.
    EXPECT_EQ(error->message(), "HTTP 404");
}

TEST_F(PlayerTableTest, TheMockTableReplacesWholeRowsAndSendsNothing) {
    awaitTask(upsertAda(mock));
    auto rows = awaitTask(mock.fetchPlayers());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], SupabasePlayerRow("player-ada", "Ada", "gc-1", "Analytical", "#112233", false, 7, 4, 0, 2, 5, -3,
                                         true, 100, Date(kTestNow)));

    // Without karma the stored one stays; without bundle or home the row loses them.
    awaitTask(mock.upsertPlayer("player-ada", "Ada", std::nullopt, "Analytical", "#112233", 7, std::nullopt,
                                HexCoordinate{1, 1}, true, true, std::nullopt));
    rows = awaitTask(mock.fetchPlayers());
    EXPECT_EQ(rows[0].diplomacyKarma, 100);
    EXPECT_EQ(rows[0].wood, 0);
    EXPECT_EQ(rows[0].homeQ, std::nullopt);

    // A clash or a blank name changes nothing.
    EXPECT_TRUE(failureOf<SupabaseServiceError>(upsertAda(mock, "   ")).has_value());
    // "ADA" matches the stored "Ada" when case is ignored, and the id is different, so it is a
    // clash and no row is added.
    EXPECT_TRUE(failureOf<SupabaseServiceError>(
                    mock.upsertPlayer("player-bo", "ADA", {}, "F", "#1", 3, {}, {}, false, false, {}))
                    .has_value());
    EXPECT_EQ(awaitTask(mock.fetchPlayers()).size(), 1u);
    awaitTask(mock.upsertPlayer("player-bo", "Bo", {}, "F", "#1", 3, {}, {}, false, false, {}));
    // A new player has no stored karma to keep, so a missing value becomes 0.
    EXPECT_EQ(awaitTask(mock.fetchPlayers())[1].diplomacyKarma, 0);

    awaitTask(mock.deletePlayer("player-ada"));
    // Deleting an unknown id does nothing and doesn't fail.
    awaitTask(mock.deletePlayer("nobody"));
    EXPECT_EQ(awaitTask(mock.fetchPlayers()).size(), 1u);
    EXPECT_TRUE(backend.requests().empty());
}

TEST_F(PlayerTableTest, OnePlayerIsReadByItsIdOnBothTransports) {
    backend.seedRows("players", {Json{{"id", "player-a"}, {"username", "Ada"}},
                                 Json{{"id", "player-b"}, {"username", "Bea"}}});
    const auto found = awaitTask(live.fetchPlayer("player-b"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->username, "Bea");
    ASSERT_EQ(backend.requests().size(), 1u);
    EXPECT_EQ(backend.requests()[0].queryValue("id"), "eq.player-b");
    // No matching row gives an empty result and not an error, which is what sets it apart from the
    // failed read that follows.
    EXPECT_FALSE(awaitTask(live.fetchPlayer("player-zz")));
    // A failed read is a failure, not an absent row.
    backend.injectFault("GET", "players", LoopbackFault::status(500, R"({"message":"down"})"));
    EXPECT_TRUE(failureOf<BackendError>(live.fetchPlayer("player-a")));
    // The backend does hold this player, but the mock's own table is empty.
    EXPECT_FALSE(awaitTask(mock.fetchPlayer("player-a")));
}

} // namespace
