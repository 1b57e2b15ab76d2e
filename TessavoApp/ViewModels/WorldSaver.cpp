#include "ViewModels/WorldSaver.h"

#include "Engine/GameWorldSnapshotText.h"
#include "Platform/MainThread.h"
#include "Platform/Scheduler.h"
#include "Platform/SettingsStore.h"

#include <QByteArray>
#include <QLoggingCategory>

#include <condition_variable>
#include <exception>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace tessavo {

namespace {

Q_LOGGING_CATEGORY(worldSaverLog, "tessavo.persistence", QtInfoMsg)

// Whether the text was stored; nothing when the world could not be encoded (nothing was tried).
std::optional<bool> write(SettingsStore& settings, const QString& key, const GameWorldSnapshot& snapshot) {
    std::string text;
    try {
        text = encodeSnapshotText(snapshot);
    } catch (const std::exception& error) {
        qCWarning(worldSaverLog) << "The world could not be written:" << error.what();
        return std::nullopt;
    }
    // The text is lent to the store for the call, not copied.
    const bool stored =
        settings.setData(key, QByteArray::fromRawData(text.data(), static_cast<qsizetype>(text.size())));
    if (!stored) qCWarning(worldSaverLog) << "The world could not be saved; the previous save stays";
    return stored;
}

} // namespace

struct WorldSaver::Shared {
    std::shared_ptr<SettingsStore> settings;
    QString key;
    Finished finished;  // GUI thread only

    std::mutex mutex;
    std::condition_variable changed;
    std::optional<GameWorldSnapshot> pending;  // the newest copy not yet written
    bool isWriting = false;
    bool isStopping = false;
    std::vector<bool> outcomes;  // written, not yet told
    bool isDeliveryPosted = false;

    // GUI thread: tells the outcomes of the writes done since the last time, in order.
    void deliver() {
        std::vector<bool> told;
        {
            std::lock_guard lock(mutex);
            told.swap(outcomes);
            isDeliveryPosted = false;
        }
        for (const bool saved : told)
            if (finished) finished(saved);
    }

    static void run(const std::shared_ptr<Shared>& shared) {
        std::unique_lock lock(shared->mutex);
        for (;;) {
            shared->changed.wait(lock, [&] { return shared->pending.has_value() || shared->isStopping; });
            if (!shared->pending) return;
            std::optional<bool> outcome;
            {
                // Freed here too, off the GUI thread.
                const GameWorldSnapshot snapshot = std::move(*shared->pending);
                shared->pending.reset();
                shared->isWriting = true;
                lock.unlock();
                outcome = write(*shared->settings, shared->key, snapshot);
            }
            lock.lock();
            shared->isWriting = false;
            bool post = false;
            if (outcome) {
                shared->outcomes.push_back(*outcome);
                post = !std::exchange(shared->isDeliveryPosted, true);
            }
            shared->changed.notify_all();
            if (post) {
                lock.unlock();
                postToMainThread([weak = std::weak_ptr<Shared>(shared)] {
                    if (const auto alive = weak.lock()) alive->deliver();
                });
                lock.lock();
            }
        }
    }
};

WorldSaver::WorldSaver(std::shared_ptr<SettingsStore> settings, QString key, Scheduler& scheduler,
                       double intervalSeconds, TakeSnapshot takeSnapshot, Finished finished)
    : shared_(std::make_shared<Shared>()),
      timer_(scheduler.makeTimer([this] { handOver(); })),
      intervalSeconds_(intervalSeconds),
      takeSnapshot_(std::move(takeSnapshot)) {
    shared_->settings = std::move(settings);
    shared_->key = std::move(key);
    shared_->finished = std::move(finished);
    worker_ = std::thread([shared = shared_] { Shared::run(shared); });
}

WorldSaver::~WorldSaver() {
    flush();
    timer_.reset();
    {
        std::lock_guard lock(shared_->mutex);
        shared_->isStopping = true;
    }
    shared_->changed.notify_all();
    worker_.join();
    shared_->finished = nullptr;
}

void WorldSaver::request() {
    isRequested_ = true;
    // Later asks join the running interval rather than push it back: a steady stream of commands still saves.
    if (!timer_->isActive()) timer_->start(intervalSeconds_, false);
}

void WorldSaver::startNow() { handOver(); }

void WorldSaver::flush() {
    handOver();
    waitForWrites();
}

void WorldSaver::discard() {
    timer_->stop();
    isRequested_ = false;
    std::optional<GameWorldSnapshot> dropped;
    {
        std::lock_guard lock(shared_->mutex);
        dropped.swap(shared_->pending);
    }
    waitForWrites();
}

void WorldSaver::handOver() {
    timer_->stop();
    if (!isRequested_) return;
    isRequested_ = false;
    std::optional<GameWorldSnapshot> snapshot = takeSnapshot_();
    if (!snapshot) return;
    {
        std::lock_guard lock(shared_->mutex);
        // An older copy still waiting is replaced (and freed below, outside the lock): the last state wins.
        shared_->pending.swap(snapshot);
    }
    shared_->changed.notify_all();
}

void WorldSaver::waitForWrites() {
    {
        std::unique_lock lock(shared_->mutex);
        shared_->changed.wait(lock, [this] { return !shared_->pending && !shared_->isWriting; });
    }
    shared_->deliver();
}

} // namespace tessavo
