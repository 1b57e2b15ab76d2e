#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <condition_variable>
#include <mutex>

#include "Engine/GameWorldSnapshotText.h"
#include "Platform/Scheduler.h"
#include "Platform/SettingsStore.h"
#include "ViewModels/WorldSaver.h"

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

const QString worldKey = QStringLiteral("world");
constexpr double interval = 1.0;

// A store in memory that records each write of the world (the turn it held) and how many ran at once, and can
// hold writes back until the test lets them go.
class WatchedStore final : public SettingsStore {
public:
    QVariant value(const QString& key) const override { return store_.value(key); }
    void setValue(const QString& key, const QVariant& value) override { store_.setValue(key, value); }
    std::optional<QByteArray> data(const QString& key) const override { return store_.data(key); }
    bool setData(const QString& key, const QByteArray& bytes) override {
        std::unique_lock lock(mutex_);
        ++running_;
        mostAtOnce_ = std::max(mostAtOnce_, running_);
        ++entered_;
        changed_.notify_all();
        changed_.wait(lock, [this] { return !isHeld_; });
        writtenTurns_.push_back(decodeSnapshotText(bytes.toStdString()).currentTurn);
        writerThreads_.push_back(QThread::currentThread());
        const bool stored = store_.setData(key, bytes);
        --running_;
        return stored;
    }
    void remove(const QString& key) override { store_.remove(key); }
    QStringList allKeys() const override { return store_.allKeys(); }

    void failWrites(bool fail) { store_.setFailDataWrites(fail); }
    void hold() {
        std::lock_guard lock(mutex_);
        isHeld_ = true;
    }
    void release() {
        std::lock_guard lock(mutex_);
        isHeld_ = false;
        changed_.notify_all();
    }
    void waitUntilEntered(int writes) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return entered_ >= writes; });
    }
    std::vector<std::int64_t> writtenTurns() const {
        std::lock_guard lock(mutex_);
        return writtenTurns_;
    }
    std::vector<QThread*> writerThreads() const {
        std::lock_guard lock(mutex_);
        return writerThreads_;
    }
    int mostAtOnce() const {
        std::lock_guard lock(mutex_);
        return mostAtOnce_;
    }

private:
    InMemorySettingsStore store_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool isHeld_ = false;
    int running_ = 0;
    int mostAtOnce_ = 0;
    int entered_ = 0;
    std::vector<std::int64_t> writtenTurns_;
    std::vector<QThread*> writerThreads_;
};

// A saver over the watched store on a manual timer; the "world" is a turn number the test moves on.
struct Saving {
    std::shared_ptr<WatchedStore> store = std::make_shared<WatchedStore>();
    std::shared_ptr<ManualScheduler> scheduler = std::make_shared<ManualScheduler>();
    std::int64_t turn = 1;
    std::vector<bool> outcomes;
    std::vector<QThread*> toldOn;
    std::unique_ptr<WorldSaver> saver = std::make_unique<WorldSaver>(
        store, worldKey, *scheduler, interval,
        [this] {
            GameWorldSnapshot world;
            world.hasPlacedHomeBase = true;
            world.currentTurn = turn;
            return std::optional<GameWorldSnapshot>(std::move(world));
        },
        [this](bool saved) {
            outcomes.push_back(saved);
            toldOn.push_back(QThread::currentThread());
        });

    // A command that changes the world and asks for a save.
    void command() {
        ++turn;
        saver->request();
    }
    std::optional<std::int64_t> savedTurn() const {
        const auto bytes = store->data(worldKey);
        if (!bytes) return std::nullopt;
        return decodeSnapshotText(bytes->toStdString()).currentTurn;
    }
};

TEST(WorldSaver, CommandsWithinTheIntervalGiveOneWriteOfTheLastStateOnTheWorker) {
    Saving s;
    s.command();
    s.scheduler->advance(0.4);
    s.command();
    s.scheduler->advance(0.4);
    s.command();
    EXPECT_TRUE(s.store->writtenTurns().empty());  // nothing yet: the GUI thread only asked

    // The interval counts from the first ask: later ones do not push the save back.
    s.scheduler->advance(0.2);
    // The write runs on the worker; the outcome is told on the GUI thread once its loop runs.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !s.outcomes.empty(); }, 5000));
    EXPECT_EQ(s.store->writtenTurns(), std::vector<std::int64_t>{4});
    EXPECT_EQ(s.savedTurn(), 4);
    EXPECT_NE(s.store->writerThreads().front(), QThread::currentThread());
    EXPECT_EQ(s.outcomes, std::vector<bool>{true});
    EXPECT_EQ(s.toldOn, std::vector<QThread*>{QThread::currentThread()});

    // Nothing asked: time passing writes nothing. The next ask starts a new interval.
    s.scheduler->advance(5);
    s.command();
    s.scheduler->advance(interval);
    s.saver->flush();
    EXPECT_EQ(s.store->writtenTurns(), (std::vector<std::int64_t>{4, 5}));
}

TEST(WorldSaver, FlushAndQuittingWriteAtOnceAndADiscardedAskIsNeverWritten) {
    Saving s;
    s.saver->flush();  // nothing asked: nothing written
    EXPECT_TRUE(s.store->writtenTurns().empty());

    s.command();
    s.saver->flush();
    EXPECT_EQ(s.savedTurn(), 2);
    EXPECT_EQ(s.outcomes, std::vector<bool>{true});  // told before flush returns
    s.scheduler->advance(interval);
    EXPECT_EQ(s.store->writtenTurns().size(), 1u);  // the flushed ask does not fire again

    s.command();
    s.saver->discard();
    s.scheduler->advance(interval);
    s.saver->flush();
    EXPECT_EQ(s.savedTurn(), 2);

    // The saver going away (the program quitting) writes what was asked.
    s.command();
    s.saver.reset();
    EXPECT_EQ(s.savedTurn(), 4);
}

TEST(WorldSaver, OneWriteAtATimeAndTheLastStateWins) {
    Saving s;
    s.store->hold();
    s.command();
    s.saver->startNow();
    s.store->waitUntilEntered(1);  // turn 2 is being written
    s.command();
    s.saver->startNow();  // turn 3 waits for it
    s.command();
    s.saver->startNow();  // turn 4 replaces turn 3 unwritten
    s.store->release();
    s.saver->flush();
    EXPECT_EQ(s.store->writtenTurns(), (std::vector<std::int64_t>{2, 4}));
    EXPECT_EQ(s.store->mostAtOnce(), 1);
    EXPECT_EQ(s.savedTurn(), 4);
}

TEST(WorldSaver, AFailedWriteIsToldOnTheGUIThreadAndTheNextOneTriesAgain) {
    Saving s;
    s.store->failWrites(true);
    s.command();
    s.scheduler->advance(interval);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !s.outcomes.empty(); }, 5000));
    EXPECT_EQ(s.outcomes, std::vector<bool>{false});
    EXPECT_EQ(s.toldOn, std::vector<QThread*>{QThread::currentThread()});
    EXPECT_EQ(s.savedTurn(), std::nullopt);

    s.store->failWrites(false);
    s.command();
    s.saver->flush();
    EXPECT_EQ(s.outcomes, (std::vector<bool>{false, true}));
    EXPECT_EQ(s.savedTurn(), 3);
}

} // namespace TESSAVO_FILE_LOCAL
} // namespace tessavo
