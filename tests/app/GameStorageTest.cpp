/*
 * Checks how GameStorage treats a saved world it can't read and one about to be wiped: the stored
 * bytes are copied to another key before anything may replace them. Each test seeds the in-memory
 * settings, starts the storage, and then compares raw stored bytes and the notices told to the
 * player. Saving takes two steps: requestWorldSave() asks for it, and flushWorldSave() or
 * keepWorldAsideBeforeWipe() gets it written.
 */
#include <gtest/gtest.h>

#include "Engine/GameWorldSnapshotText.h"
#include "Foundation/Clock.h"
#include "Platform/Scheduler.h"
#include "Platform/SettingsStore.h"
#include "ViewModels/GameStorage.h"

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

QString key(const char* name) { return QString::fromLatin1(name); }

const QString worldKey = key(GameStorage::savedWorldSnapshotKey);
const QString previousWorldKey = key(GameStorage::previousSavedWorldSnapshotKey);
const QString nameKey = key(GameStorage::playerDisplayNameDefaultsKey);

// Worlds in these tests differ only in their turn, which is enough to give them different bytes.
GameWorldSnapshot worldAtTurn(std::int64_t turn) {
    GameWorldSnapshot world;
    world.currentTurn = turn;
    return world;
}

QByteArray encoded(const GameWorldSnapshot& world) { return QByteArray::fromStdString(encodeSnapshotText(world)); }

// A storage over settings in memory, a manual scheduler and clock; `world` is what a save writes, and every
// notice for the player is recorded.
struct Storage {
    // Shared with the storage, so a test can seed it before start() and inspect it afterwards.
    std::shared_ptr<InMemorySettingsStore> settings = std::make_shared<InMemorySettingsStore>();
    ManualScheduler scheduler;
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(Date(1'700'000'000));
    // Empty until a test sets it. The storage asks for it through a callback, so a later change is
    // seen by the next save.
    std::optional<GameWorldSnapshot> world;
    std::vector<std::string> told;
    // Declared last and so destroyed first, while the world and notices its callbacks reach
    // through `this` still exist.
    std::unique_ptr<GameStorage> storage;

    // Built on demand, so that stored values and write failures can be set up before the storage
    // exists.
    GameStorage& start() {
        storage = std::make_unique<GameStorage>(
            settings, scheduler, clock, [this] { return world; },
            [this](std::string notice) { told.push_back(std::move(notice)); });
        return *storage;
    }
    // The filter matches anywhere in a key, so a copy is found even when more text follows the
    // suffix.
    QStringList copies(const QString& of, const char* suffix) const {
        return settings->allKeys().filter(of + key(suffix));
    }
};

TEST(GameStorage, ASavedWorldReadsOrIsKeptAsideAndThePlayerIsToldWhich) {
    // One stored value, with what reading it gives and what happens to its bytes. An empty
    // `stored` leaves the key absent.
    struct Case {
        const char* name;
        std::optional<QByteArray> stored;
        bool storeRefusesCopies;
        std::optional<std::int64_t> readTurn;
        int copiesKept;
        // None: the player is told nothing.
        const char* told;
        // Whether the next save writes over what is stored.
        bool writtenOver;
    };
    const std::vector<Case> cases{
        {"nothing saved", std::nullopt, false, std::nullopt, 0, nullptr, true},
        {"a world the game wrote", encoded(worldAtTurn(7)), false, 7, 0, nullptr, true},
        {"not a world", QByteArray("not a world"), false, std::nullopt, 1, "The old save is kept", true},
        {"not a world, and no copy can be stored", QByteArray("not a world"), true, std::nullopt, 0,
         "left as it was", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Storage s;
        if (c.stored) s.settings->setData(worldKey, *c.stored);
        // Set only after seeding, as the seed itself is a data write.
        s.settings->setFailDataWrites(c.storeRefusesCopies);
        auto& storage = s.start();

        const auto read = storage.loadWorld();
        EXPECT_EQ(read ? std::optional(read->currentTurn) : std::nullopt, c.readTurn);
        const QStringList copies = s.copies(worldKey, GameStorage::unreadableKeySuffix);
        ASSERT_EQ(copies.size(), c.copiesKept);
        if (!copies.isEmpty()) {
            // The copy holds the unreadable bytes unchanged.
            EXPECT_EQ(s.settings->data(copies.front()), c.stored);
        }
        if (c.told) {
            ASSERT_EQ(s.told.size(), 1u);
            EXPECT_NE(s.told.front().find(c.told), std::string::npos) << s.told.front();
        } else {
            EXPECT_TRUE(s.told.empty());
        }

        // Writes work again, so if the old bytes survive the next save, it is the storage that
        // held back and not the settings store.
        s.settings->setFailDataWrites(false);
        s.world = worldAtTurn(8);
        storage.requestWorldSave();
        storage.flushWorldSave();
        // In the last case no copy could be made, so the save for turn 8 must leave "not a world"
        // in place. In the others turn 8 replaces what was there.
        EXPECT_EQ(s.settings->data(worldKey), c.writtenOver ? encoded(worldAtTurn(8)) : c.stored);

        // A reset gives every key back to the game.
        storage.clearForFreshInstall(false);
        EXPECT_TRUE(storage.mayWrite(worldKey));
    }
}

TEST(GameStorage, AWorldAboutToBeWipedIsKeptAsideOncePerContentWithTheSaveAskedFor) {
    Storage s;
    s.settings->setData(worldKey, encoded(worldAtTurn(1)));
    // Not a snapshot text, yet it is copied as well: keeping aside doesn't depend on the bytes
    // being readable.
    s.settings->setData(previousWorldKey, "an older form");
    auto& storage = s.start();

    // Nothing to keep: nothing told.
    Storage empty;
    empty.start().keepWorldAsideBeforeWipe(std::nullopt, true);
    EXPECT_TRUE(empty.settings->allKeys().isEmpty());
    EXPECT_TRUE(empty.told.empty());

    // The save asked for is written first: the world as it stands is the one kept.
    s.world = worldAtTurn(2);
    storage.requestWorldSave();
    storage.keepWorldAsideBeforeWipe(std::optional<std::string>("Ada"), true);
    const QStringList worlds = s.copies(worldKey, GameStorage::keptAsideKeySuffix);
    ASSERT_EQ(worlds.size(), 1);
    // Turn 2, not the turn 1 that was seeded: the pending save went out before the copy was taken.
    EXPECT_EQ(s.settings->data(worlds.front()), encoded(worldAtTurn(2)));
    EXPECT_EQ(s.copies(previousWorldKey, GameStorage::keptAsideKeySuffix).size(), 1);
    const QStringList names = s.copies(nameKey, GameStorage::keptAsideKeySuffix);
    ASSERT_EQ(names.size(), 1);
    // Nothing was stored under the name's key in this test, so the kept name comes from the
    // argument.
    EXPECT_EQ(s.settings->data(names.front()), QByteArray("Ada"));
    ASSERT_EQ(s.told.size(), 1u);
    EXPECT_NE(s.told.front().find("kept"), std::string::npos);

    // The same bytes again are not copied twice; another world in the same second gets a key of its own.
    storage.keepWorldAsideBeforeWipe(std::optional<std::string>("Ada"), false);
    // Comparing the key lists, not just their sizes, shows that the first copy wasn't replaced
    // under a new key.
    EXPECT_EQ(s.copies(worldKey, GameStorage::keptAsideKeySuffix), worlds);
    s.world = worldAtTurn(3);
    storage.requestWorldSave();
    storage.keepWorldAsideBeforeWipe(std::nullopt, false);
    EXPECT_EQ(s.copies(worldKey, GameStorage::keptAsideKeySuffix).size(), 2);
    // Both later calls passed false, and no second notice came even though turn 3 made a new copy.
    EXPECT_EQ(s.told.size(), 1u);

    // A reset removes the saved worlds and leaves the copies.
    storage.clearForFreshInstall(false);
    EXPECT_FALSE(s.settings->data(worldKey));
    EXPECT_FALSE(s.settings->data(previousWorldKey));
    EXPECT_EQ(s.copies(worldKey, GameStorage::keptAsideKeySuffix).size(), 2);
    // The call without a name added no name copy, and the reset removed none.
    EXPECT_EQ(s.copies(nameKey, GameStorage::keptAsideKeySuffix), names);
}

} // namespace TESSAVO_FILE_LOCAL
} // namespace tessavo
