#include "support/BackendTestSupport.h"

#include "Backend/SupabaseRest.h"
#include "Backend/WorkerThread.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

#include <atomic>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <thread>

// Large answers are read on a worker thread: the event loop keeps running meanwhile, the rows are those the
// thread of the loop would have read, and a client destroyed while its answer is being read is not touched again.

using namespace tessavo;
using namespace tessavo::testing;

namespace TESSAVO_FILE_LOCAL {

// A JSON array of rows, `row(i)` for i = 0, 1, ... until the text is at least `bytes` long.
QByteArray arrayOf(qint64 bytes, const std::function<Json(int)>& row) {
    QByteArray body = "[";
    for (int i = 0; body.size() < bytes; ++i) {
        if (i > 0) body += ',';
        body += QByteArray::fromStdString(row(i).dump());
    }
    return body + "]";
}

Json playerRow(int i) { return Json(SupabasePlayerRow("player-" + std::to_string(i), "Name " + std::to_string(i))); }

// Without an id or a time: each read gives such a row an id from the client's random source and the clock's time.
Json bareEventRow(int i) { return Json{{"shard_id", "shard:-1:2"}, {"message", "event " + std::to_string(i)}}; }

// Processes events until the condition holds; false when it does not within the limit.
bool processEventsUntil(const std::function<bool()>& condition, int limitMilliseconds = 60000) {
    const QDeadlineTimer deadline(limitMilliseconds);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

// The outcome of a read: its rows, or the text of the DecodingError it failed with.
template <typename Row>
struct Outcome {
    std::vector<Row> rows;
    std::optional<std::string> failure;
    bool operator==(const Outcome&) const = default;
};

template <typename Row>
Outcome<Row> outcomeOf(QCoro::Task<std::vector<Row>> read) {
    try {
        return {awaitTask(std::move(read), 120000), std::nullopt};
    } catch (const DecodingError& e) {
        return {{}, std::string(e.what())};
    }
}

class LargeAnswerTest : public BackendClientTest {
protected:
    std::unique_ptr<SupabaseGameServiceClient> clientDecoding(RowDecoding decoding) const {
        auto deps = dependencies();
        // A source of its own, so that rows without an id get the same ids from every client.
        deps.random = std::make_shared<SeededRandomSource>(11);
        deps.decoding = std::move(decoding);
        return std::make_unique<SupabaseGameServiceClient>(liveConfig(false), deps);
    }
    static RowDecoding onTheSpot() { return {std::numeric_limits<qint64>::max(), {}}; }

    const HexShardID shard{-1, 2};
};

TEST_F(LargeAnswerTest, ALargeAnswerIsReadOnAWorkerWhileTheEventLoopKeepsRunning) {
    const QByteArray body = arrayOf(20 << 20, playerRow);
    backend.injectFault("GET", "players", LoopbackFault::status(200, body));

    // A timer on this thread counts the turns of the event loop; the worker reads only once the loop has
    // turned after the answer was handed to it. Read on the spot, the loop could not turn until the read ended
    // and the worker would never be called.
    std::mutex mutex;
    std::condition_variable turned;
    int ticks = 0;
    QTimer timer;
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        std::lock_guard lock(mutex);
        ++ticks;
        turned.notify_all();
    });
    timer.start();

    const auto loopThread = std::this_thread::get_id();
    std::atomic<bool> readOffTheLoopThread{false};
    std::atomic<bool> loopTurnedWhileReading{false};
    // Joined before anything they use goes.
    struct Workers : std::vector<std::thread> {
        ~Workers() {
            for (auto& worker : *this)
                if (worker.joinable()) worker.join();
        }
    } workers;
    auto client = clientDecoding({RowDecoding::defaultOffThreadBytes, [&](std::function<void()> job) {
                                      int handedOverAt = 0;
                                      {
                                          std::lock_guard lock(mutex);
                                          handedOverAt = ticks;
                                      }
                                      workers.emplace_back([&, job, handedOverAt] {
                                          {
                                              std::unique_lock lock(mutex);
                                              loopTurnedWhileReading = turned.wait_for(
                                                  lock, std::chrono::seconds(60), [&] { return ticks > handedOverAt; });
                                          }
                                          readOffTheLoopThread = std::this_thread::get_id() != loopThread;
                                          job();
                                      });
                                  }});

    const auto rows = awaitTask(client->fetchPlayers(), 120000);
    for (auto& worker : workers) worker.join();
    timer.stop();
    ASSERT_EQ(workers.size(), 1u);
    EXPECT_TRUE(readOffTheLoopThread);
    EXPECT_TRUE(loopTurnedWhileReading);
    EXPECT_EQ(rows, rest::decodeRows<SupabasePlayerRow>(body));
}

TEST_F(LargeAnswerTest, AnswersReadOnTheWorkerPoolGiveWhatTheyGiveReadOnTheSpot) {
    const qint64 large = 2 * RowDecoding::defaultOffThreadBytes;
    struct Case {
        const char* name;
        QByteArray body;
    };
    const std::vector<Case> playerCases{
        {"players", arrayOf(large, playerRow)},
        {"a row that does not read",
         arrayOf(large, [](int i) { return i == 1000 ? Json{{"username", "no id"}} : playerRow(i); })},
        {"not JSON", arrayOf(large, playerRow).chopped(1)},
        {"nested past any row", QByteArray(large / 2, '[') + QByteArray(large / 2, ']')},
    };
    for (const auto& c : playerCases) {
        SCOPED_TRACE(c.name);
        backend.injectFault("GET", "players", LoopbackFault::status(200, c.body, 2));
        const auto onTheWorkers = outcomeOf(clientDecoding({})->fetchPlayers());
        const auto onTheSpot = outcomeOf(clientDecoding(this->onTheSpot())->fetchPlayers());
        EXPECT_EQ(onTheWorkers, onTheSpot);
        EXPECT_EQ(onTheWorkers.failure.has_value(), std::string(c.name) != "players");
    }

    // Shard events are parsed on the worker and given their ids here, from the client's random source.
    backend.injectFault("GET", "shard_events", LoopbackFault::status(200, arrayOf(large, bareEventRow), 2));
    const auto onTheWorkers = outcomeOf(clientDecoding({})->fetchShardEvents(shard, 100000));
    const auto onTheSpot = outcomeOf(clientDecoding(this->onTheSpot())->fetchShardEvents(shard, 100000));
    EXPECT_EQ(onTheWorkers, onTheSpot);
    ASSERT_GT(onTheWorkers.rows.size(), 1000u);
    EXPECT_NE(onTheWorkers.rows[0].id, onTheWorkers.rows[1].id);
    EXPECT_EQ(onTheWorkers.rows[0].createdAt, Date(kTestNow));
}

TEST_F(LargeAnswerTest, NothingIsTouchedWhenTheClientOrTheReadIsGoneBeforeItsRowsAreBack) {
    struct Case {
        const char* name;
        bool destroyClient;
        bool shardEvents;
    };
    const Case cases[] = {
        {"the client destroyed, players", true, false},
        {"the client destroyed, shard events", true, true},
        {"the read's task dropped", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        backend.injectFault("GET", "players", LoopbackFault::status(200, arrayOf(1 << 20, playerRow)));
        backend.injectFault("GET", "shard_events", LoopbackFault::status(200, arrayOf(1 << 20, bareEventRow)));

        // Jobs wait here until the test runs them.
        std::vector<std::function<void()>> jobs;
        auto client = clientDecoding({RowDecoding::defaultOffThreadBytes,
                                      [&](std::function<void()> job) { jobs.push_back(std::move(job)); }});
        bool finished = false;
        std::optional<BackendError> failure;
        const auto read = [&]() -> QCoro::Task<> {
            try {
                if (c.shardEvents)
                    co_await client->fetchShardEvents(shard, 100000);
                else
                    co_await client->fetchPlayers();
            } catch (const BackendError& e) {
                failure = e;
            }
            finished = true;
        };
        std::optional<QCoro::Task<>> task = read();
        ASSERT_TRUE(processEventsUntil([&] { return !jobs.empty(); }));
        ASSERT_FALSE(finished);

        if (c.destroyClient) client.reset();
        else task.reset();
        // The read ends on a thread of its own, and its rows come back through the event loop.
        std::thread worker(jobs.front());
        worker.join();
        ASSERT_TRUE(processEventsUntil([&] { return finished; }));
        if (c.destroyClient) {
            ASSERT_TRUE(failure.has_value());
            EXPECT_TRUE(isURLError(*failure, URLErrorCode::cancelled)) << failure->message();
        } else {
            EXPECT_FALSE(failure.has_value());
        }
    }
}

} // namespace TESSAVO_FILE_LOCAL
