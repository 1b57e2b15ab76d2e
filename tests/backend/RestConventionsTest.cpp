/*
 * Checks the conventions the client's REST calls share: how an answer turns into an error, where
 * the path and key go, how query values are encoded, and how time-outs, size limits and
 * undecodable bodies surface. Two plain tests hand built answers to the client's static functions.
 * The fixture tests run whole calls against the loopback backend, most of them after injecting a
 * fault, and read the resulting error with failureOf. Faults queued for one method and route are
 * used up in order, so calls must follow the order of the injections.
 */
#include "support/BackendTestSupport.h"

#include "Backend/SupabaseRestTransport.h"
#include "Backend/SupabaseServiceError.h"

#include <QTcpServer>
#include <QtGlobal>

using namespace tessavo;
using namespace tessavo::testing;

namespace TESSAVO_FILE_LOCAL {

// Flattens either outcome into one text, domain|code|message or ok, so that a table can list it.
// An exception of another type is not caught and fails the test.
std::string messageOf(const HTTPAnswer& answer) {
    try {
        SupabaseGameServiceClient::validateHTTPResponse(answer);
    } catch (const BackendError& e) {
        return e.domain() + "|" + std::to_string(e.code()) + "|" + e.message();
    }
    return "ok";
}

TEST(ResponseValidationTest, TurnsEveryUnsuccessfulAnswerIntoOneErrorForm) {
    // Any status from 200 to 299 passes, whatever the body; 304 already fails. The body joins the
    // message after trimming, which also removes the Unicode em spaces of the 404 case. A body
    // that is blank or not valid UTF-8 is left out, so only HTTP 500 or HTTP 502 remains. An
    // answer without a status becomes a URL error instead.
    const std::pair<HTTPAnswer, std::string> cases[] = {
        {{200, "[]"}, "ok"},
        {{204, ""}, "ok"},
        {{299, "x"}, "ok"},
        {{304, ""}, "Tessavo.Supabase|304|HTTP 304"},
        {{401, "  {\"message\":\"expired\"}\n"}, "Tessavo.Supabase|401|HTTP 401: {\"message\":\"expired\"}"},
        {{500, " \n\t \r\n"}, "Tessavo.Supabase|500|HTTP 500"},
        {{502, QByteArray("\xff\xfe broken", 9)}, "Tessavo.Supabase|502|HTTP 502"},
        {{404, "\xe2\x80\x83Not here\xe2\x80\x83"}, "Tessavo.Supabase|404|HTTP 404: Not here"},
        {{std::nullopt, "whatever"}, "Tessavo.URL|-1011|The backend sent a bad response."},
    };
    for (const auto& [answer, expected] : cases) EXPECT_EQ(messageOf(answer), expected) << answer.body.toStdString();
}

TEST(ResponseValidationTest, RecognisesADisplayNameClash) {
    // A clash needs status 400 or 409 together with a sign in the body: the code 23505, or a
    // duplicate-key or index text that mentions the username, in any letter case. A duplicate
    // primary key is therefore not a name clash, 500 does not count even with the code, and a body
    // that is not valid UTF-8 is not searched.
    const std::pair<HTTPAnswer, bool> cases[] = {
        {{409, R"({"code":"23505"})"}, true},
        {{400, "ERROR: Duplicate Key value violates ... USERNAME"}, true},
        {{400, "duplicate key value violates unique constraint players_pkey"}, false},
        {{500, "23505"}, false},
        {{409, "IDX_PLAYERS_UNIQUE_USERNAME_CI"}, true},
        {{409, "conflict"}, false},
        {{400, QByteArray("\xff 23505", 7)}, false},
        {{std::nullopt, "23505"}, false},
    };
    for (const auto& [answer, expected] : cases)
        EXPECT_EQ(SupabaseGameServiceClient::isDisplayNameUniqueViolation(answer), expected)
            << answer.body.toStdString();
}

class RestConventionsTest : public BackendClientTest {};

TEST_F(RestConventionsTest, FormsPathsUnderTheEndpointWithTheKeyInTwoHeaders) {
    // The endpoint already ends in rest/v1 and a slash; the expected path has that part once and
    // no double slash.
    SupabaseGameServiceClient client(
        SupabaseBackendConfig(backend.endpoint("/base/rest/v1/"), backend.anonKey(), true, false), dependencies());
    awaitTask(client.fetchPlayers());
    awaitTask(client.deletePlayer("p-1"));

    ASSERT_EQ(backend.requests().size(), 2u);
    const auto& get = backend.requests()[0];
    EXPECT_EQ(get.method, "GET");
    EXPECT_EQ(get.path, "/base/rest/v1/players");
    EXPECT_EQ(get.header("apikey"), backend.anonKey());
    EXPECT_EQ(get.header("authorization"), "Bearer " + backend.anonKey());
    // A request without a body announces no content type, so the header must be absent rather than
    // empty.
    EXPECT_EQ(get.header("content-type"), std::nullopt);
    EXPECT_EQ(get.header("prefer"), std::nullopt);
    const auto& del = backend.requests()[1];
    EXPECT_EQ(del.method, "DELETE");
    EXPECT_EQ(del.path, "/base/rest/v1/players");
    EXPECT_EQ(del.header("content-type"), std::nullopt);
}

TEST_F(RestConventionsTest, QueryValuesArePercentEncodedSoTheyCannotChangeTheQuery) {
    // Sent raw, & would end the value, # would start a fragment, and + could be read as a space.
    const std::string awkward = "a&b=c+d#e,f (g)%";
    // The second row is the trap: a value cut off at the & would read eq.a and delete the row with
    // id a. That row must survive while the awkward one goes.
    backend.seedRows("players", {Json{{"id", awkward}, {"username", "Awkward"}}, Json{{"id", "a"}, {"username", "A"}}});
    awaitTask(live.deletePlayer(awkward));

    ASSERT_EQ(backend.requests().size(), 1u);
    const auto& request = backend.requests()[0];
    const std::vector<std::pair<std::string, std::string>> expected{{"id", "eq." + awkward}};
    EXPECT_EQ(request.query, expected);
    ASSERT_EQ(backend.rows("players").size(), 1u);
    EXPECT_EQ(backend.rows("players")[0]["id"], "a");
}

TEST_F(RestConventionsTest, UnsuccessfulAnswersFailWithStatusAndTrimmedBody) {
    backend.injectFault("GET", "players", LoopbackFault::status(500, "  {\"message\":\"boom\"}\n"));
    backend.injectFault("GET", "players", LoopbackFault::status(503, " \n "));
    // The byte C3 announces a two-byte UTF-8 character but 28 cannot continue it, so the body is
    // undecodable and the message stops at the status.
    backend.injectFault("GET", "players", LoopbackFault::status(502, QByteArray("\xc3\x28", 2)));
    const std::pair<std::int64_t, std::string> expected[] = {
        {500, "HTTP 500: {\"message\":\"boom\"}"}, {503, "HTTP 503"}, {502, "HTTP 502"}};
    // Three reads of the same route meet the three faults in the order they were queued.
    for (const auto& [code, message] : expected) {
        const auto error = failureOf<BackendError>(live.fetchPlayers());
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->domain(), "Tessavo.Supabase");
        EXPECT_EQ(error->code(), code);
        EXPECT_EQ(error->message(), message);
    }
}

TEST_F(RestConventionsTest, AWrongKeyIsRefusedByTheBackend) {
    // Building a client with a wrong key succeeds; the refusal arrives as the answer to its first
    // request and takes the same form as other failing statuses.
    SupabaseGameServiceClient client(SupabaseBackendConfig(backend.endpoint(), "wrong-key", true, false),
                                     dependencies());
    const auto error = failureOf<BackendError>(client.fetchPlayers());
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->code(), 401);
    EXPECT_EQ(error->message(), "HTTP 401: {\"message\":\"Invalid API key\"}");
}

TEST_F(RestConventionsTest, TransportFailuresArriveAsURLErrors) {
    // A connection that was made and then lost has to stay distinguishable from one that was
    // refused, which the second half of the test provokes.
    backend.injectFault("", "players", LoopbackFault::dropConnection());
    auto dropped = failureOf<BackendError>(live.fetchPlayers());
    ASSERT_TRUE(dropped.has_value());
    EXPECT_TRUE(isURLError(*dropped, URLErrorCode::networkConnectionLost)) << dropped->message();

    // Listening on port 0 lets the system pick a free port, and closing the server leaves nobody
    // to answer there. The port is read before close(), since a server that is not listening
    // reports 0.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const auto port = closed.serverPort();
    closed.close();
    SupabaseGameServiceClient unreachable(
        SupabaseBackendConfig(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)), "k", true, false),
        dependencies());
    auto refused = failureOf<BackendError>(unreachable.fetchPlayers());
    ASSERT_TRUE(refused.has_value());
    EXPECT_TRUE(isURLError(*refused, URLErrorCode::cannotConnectToHost)) << refused->message();
}

TEST_F(RestConventionsTest, AnAnswerSlowerThanTheTimeOutFails) {
    SupabaseRequestTimeouts timeouts;
    // In seconds, while the injected delay is in milliseconds: 100 ms against 1500 ms.
    timeouts.standard = 0.1;
    auto client = makeLiveClient(timeouts);
    backend.injectFault("GET", "players", LoopbackFault::delay(1500));
    auto error = failureOf<BackendError>(client->fetchPlayers());
    ASSERT_TRUE(error.has_value());
    EXPECT_TRUE(isURLError(*error, URLErrorCode::timedOut)) << error->message();
}

TEST_F(RestConventionsTest, AnAnswerThatNeverFallsSilentStillEndsAtTheDeadline) {
    // One byte every 20 ms never trips the 250 ms silence time-out; the deadline ends the read all the same.
    SupabaseRequestTimeouts timeouts;
    timeouts.standard = 0.25;
    auto client = makeLiveClient(timeouts);
    // The name alone has 2000 characters, so at 20 ms a byte the answer would take over 40 seconds
    // and cannot finish before the deadline.
    backend.seedRows("players", {Json(SupabasePlayerRow("player-drip", std::string(2000, 'd')))});
    backend.injectFault("GET", "players", LoopbackFault::drip(20));
    auto error = failureOf<BackendError>(client->fetchPlayers());
    ASSERT_TRUE(error.has_value());
    EXPECT_TRUE(isURLError(*error, URLErrorCode::timedOut)) << error->message();
}

TEST_F(RestConventionsTest, AnAnswerLargerThanItsRequestCanNeedFailsTheRequest) {
    struct Case {
        const char* name;
        const char* route;
        qint64 bytes;
        std::function<QCoro::Task<void>(SupabaseGameServiceClient&)> run;
    };
    // Spaces between brackets are a valid empty JSON list, so the decoder would accept the body
    // and only the size limit can fail the call. The brackets add two bytes to the padding.
    const auto rowsOf = [](qint64 bytes) {
        return "[" + QByteArray(bytes, ' ') + "]";
    };
    // Each kind of request has its own limit, and each case pads just past the one that applies to
    // it. The lambdas that use co_await capture nothing, so the coroutine needs only the client,
    // which outlives the run.
    const std::vector<Case> cases{
        {"the probe", "hex_tiles", SupabaseRestTransport::probeBodyLimit + 1,
         [](SupabaseGameServiceClient& c) { return c.verifyConnection(5); }},
        {"one row by its key", "players", SupabaseRestTransport::fewRowsBodyLimit + 1,
         [](SupabaseGameServiceClient& c) -> QCoro::Task<void> { co_await c.fetchPlayer("player-1"); }},
        {"a write", "players", SupabaseRestTransport::replyBodyLimit + 1,
         [](SupabaseGameServiceClient& c) { return c.deletePlayer("player-1"); }},
        {"a list", "players", SupabaseRestTransport::listBodyLimit + 1,
         [](SupabaseGameServiceClient& c) -> QCoro::Task<void> { co_await c.fetchPlayers(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        backend.injectFault("", c.route, LoopbackFault::status(200, rowsOf(c.bytes)));
        const auto error = failureOf<BackendError>(c.run(live));
        ASSERT_TRUE(error.has_value());
        EXPECT_TRUE(isURLError(*error, URLErrorCode::dataLengthExceedsMaximum)) << error->message();
    }
    // A list well inside the limit reads.
    std::vector<Json> many;
    for (int i = 0; i < 3000; ++i) many.push_back(Json(SupabasePlayerRow("player-" + std::to_string(i), "Name")));
    backend.seedRows("players", many);
    // The injected answers are used up by now, so this read is served from the seeded rows.
    EXPECT_EQ(awaitTask(live.fetchPlayers()).size(), 3000u);
}

TEST_F(RestConventionsTest, AnAnswerThatDoesNotDecodeFailsTheWholeRead) {
    // A row without an id fails the read although the row before it is good; text that is no JSON
    // and a lone object in place of a list fail as well.
    backend.injectFault("GET", "players", LoopbackFault::status(200, R"([{"id":"p-1"},{"username":"no id"}])"));
    backend.injectFault("GET", "players", LoopbackFault::status(200, "not json"));
    backend.injectFault("GET", "players", LoopbackFault::status(200, R"({"id":"p-1"})"));
    // Nested far past any row: refused before a tree is built.
    backend.injectFault("GET", "players", LoopbackFault::status(200, QByteArray(500'000, '[') + QByteArray(500'000, ']')));
    // Each pass uses up one answer. The error must be a DecodingError, so even the nested body of
    // 1,000,000 bytes has to get past the size limit first.
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(failureOf<DecodingError>(live.fetchPlayers()).has_value());
}

TEST_F(RestConventionsTest, EachKindOfRequestHasItsOwnTimeOut) {
    SupabaseRequestTimeouts timeouts;
    // The 400 ms delay lies between these two limits of 100 ms and the standard one of 10 seconds,
    // so whether a call times out shows which limit it uses.
    timeouts.shardRead = 0.1;
    timeouts.procedure = 0.1;
    timeouts.standard = 10;
    auto client = makeLiveClient(timeouts);
    for (const char* route : {"diplomatic_relations", "hex_tiles", "rpc/tick_shard_raiders", "players"})
        backend.injectFault("", route, LoopbackFault::delay(400));

    const auto relations = failureOf<BackendError>(client->fetchDiplomaticRelations(HexShardID{0, 0}));
    ASSERT_TRUE(relations.has_value());
    EXPECT_TRUE(isURLError(*relations, URLErrorCode::timedOut));
    // This procedure tolerates 400 and 404, but a time-out is still reported.
    const auto tick = failureOf<BackendError>(client->tickShardRaiders(HexShardID{0, 0}));
    ASSERT_TRUE(tick.has_value());
    EXPECT_TRUE(isURLError(*tick, URLErrorCode::timedOut));
    // Tile reads and player deletes run under the standard limit and sit out the delay; no tiles
    // were seeded, hence the empty result.
    EXPECT_EQ(awaitTask(client->fetchTiles(HexShardID{0, 0})).size(), 0u);
    awaitTask(client->deletePlayer("p"));
}

TEST_F(RestConventionsTest, ATimestampThePostgresReaderRefusesFailsTheWholeReadWithItsText) {
    // The first timestamp, with microseconds and a short offset, is readable; the second names 30
    // February. One bad value fails both rows, and the message quotes it unchanged.
    backend.seedRows("players", {Json{{"id", "p-1"}, {"updated_at", "2024-05-01 12:34:56.123456+00"}},
                                 Json{{"id", "p-2"}, {"updated_at", "2024-02-30 00:00:00+00"}}});
    const auto error = failureOf<DecodingError>(live.fetchPlayers());
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->message(), "Invalid Postgres ISO-8601 timestamp: 2024-02-30 00:00:00+00");
}

// Global because a Qt message handler is a plain function pointer and cannot capture a local list.
std::vector<std::string> gLoggedLines;

// Collects the line without passing it on, so nothing is printed while this handler is installed.
void recordLogLine(QtMsgType, const QMessageLogContext&, const QString& message) {
    gLoggedLines.push_back(message.toStdString());
}

TEST_F(RestConventionsTest, TheKeyAppearsInNoLogLineAndNoErrorText) {
    gLoggedLines.clear();
    // Installed before the impatient client is built, so that lines logged during its construction
    // are collected too.
    const QtMessageHandler previous = qInstallMessageHandler(recordLogLine);
    SupabaseRequestTimeouts timeouts;
    timeouts.shardRead = 0.1;
    auto impatient = makeLiveClient(timeouts);
    backend.injectFault("GET", "players", LoopbackFault::status(500, "{\"message\":\"boom\"}"));
    // The 400 makes upsertPlayer send its reduced second attempt, and that attempt meets the 409
    // with the code of a taken name. This is how the call below ends in a SupabaseServiceError.
    backend.injectFault("POST", "players", LoopbackFault::status(400, "no such column"));
    backend.injectFault("POST", "players", LoopbackFault::status(409, "{\"code\":\"23505\"}"));
    backend.injectFault("GET", "world_shards", LoopbackFault::delay(1500));
    backend.injectFault("", "trade_routes", LoopbackFault::dropConnection());

    std::vector<std::string> texts;
    // The assertion inside returns from the lambda only, so the calls after a missing error still
    // run.
    const auto keep = [&texts](const std::optional<BackendError>& error) {
        ASSERT_TRUE(error.has_value());
        texts.push_back(error->what());
    };
    keep(failureOf<BackendError>(live.fetchPlayers()));
    keep(failureOf<BackendError>(impatient->fetchWorldShard(HexShardID{0, 0})));
    keep(failureOf<BackendError>(live.deleteTradeRoute("r")));
    keep(failureOf<BackendError>(live.clearPlayerBackendData("a,b")));
    const auto taken = failureOf<SupabaseServiceError>(
        live.upsertPlayer("p", "Ada", {}, "F", "#1", 3, {}, {}, false, false, {}));
    ASSERT_TRUE(taken.has_value());
    texts.push_back(taken->what());
    // Put back before the lines are read, so that nothing is appended to the list while it is
    // copied.
    qInstallMessageHandler(previous);

    // Log lines and error texts go through the same search for the key.
    texts.insert(texts.end(), gLoggedLines.begin(), gLoggedLines.end());
    for (const auto& text : texts) EXPECT_EQ(text.find(backend.anonKey()), std::string::npos) << text;
}

} // namespace
