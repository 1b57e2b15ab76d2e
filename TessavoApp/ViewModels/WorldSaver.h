#pragma once

#include "Engine/GameWorldSnapshot.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace tessavo {

class Scheduler;
class SettingsStore;
class Timer;

// Saves the world off the GUI thread. A command only asks for a save; the first ask after a save starts a
// timer, and when it fires the world as it is then is copied on the GUI thread, and encoded and written by one
// worker thread through the settings store. Several asks within the interval give one write of the last
// state, and a crash loses at most the interval. One write at a time: a copy taken while one is written
// waits, and a newer copy replaces it unwritten. GUI thread only, except the worker's own work.
class WorldSaver {
public:
    // The world to save now, or nothing when there is none to save (no home base, a save not to be written over).
    using TakeSnapshot = std::function<std::optional<GameWorldSnapshot>()>;
    // Called on the GUI thread after each write: whether the bytes were stored.
    using Finished = std::function<void(bool saved)>;

    WorldSaver(std::shared_ptr<SettingsStore> settings, QString key, Scheduler& scheduler, double intervalSeconds,
               TakeSnapshot takeSnapshot, Finished finished);
    // Flushes, then stops the worker.
    ~WorldSaver();
    WorldSaver(const WorldSaver&) = delete;
    WorldSaver& operator=(const WorldSaver&) = delete;

    // A save within the interval.
    void request();
    // What was asked for goes to the worker now, without waiting for it (leaving the front).
    void startNow();
    // What was asked for is written now; returns once every write is done and its outcome told (quitting,
    // going to sleep, before the save is read back).
    void flush();
    // Forgets what was asked for and not yet written, and waits for a write under way (before the save is
    // removed, so that no write brings it back).
    void discard();
    // A save asked for and not yet handed to the worker.
    bool isRequested() const { return isRequested_; }

private:
    struct Shared;
    void handOver();
    void waitForWrites();

    std::shared_ptr<Shared> shared_;
    std::unique_ptr<Timer> timer_;
    double intervalSeconds_;
    TakeSnapshot takeSnapshot_;
    bool isRequested_ = false;
    std::thread worker_;
};

} // namespace tessavo
