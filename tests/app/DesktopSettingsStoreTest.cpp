/*
 * Checks that a settings store keeps small values in one settings file and larger data values in
 * files of their own, and that a failed save never costs the previous one. Each test opens stores
 * on paths inside a fresh temporary folder, writes through them, then reads back through the same
 * store, a second store or the file system. The failure tests pass in a writer that falls short,
 * or make the data folder unusable.
 */
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

#include "Platform/DesktopSettingsStore.h"

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

class DesktopSettingsStoreTest : public ::testing::Test {
protected:
    // The fixture creates neither config nor data, so a successful save also shows that the store
    // makes its own folders.
    QString settingsFile() const { return folder.filePath("config/tessavo.conf"); }
    QString dataFolder() const { return folder.filePath("data"); }
    // Stores opened in one test share nothing but the files on disk. With the default empty writer
    // the store does its own writing.
    std::unique_ptr<DesktopSettingsStore> open(DesktopSettingsStore::DataWriter writer = {}) const {
        return std::make_unique<DesktopSettingsStore>(settingsFile(), dataFolder(), std::move(writer));
    }

    QTemporaryDir folder;
};

TEST_F(DesktopSettingsStoreTest, ValuesSurviveAReopenUnderTheGamesOwnKeysAndMissingKeysReadAsDefault) {
    {
        // The inner scope destroys this store before the reopen, so the later reads can only come
        // from the file.
        auto store = open();
        EXPECT_FALSE(store->value("tessavo.settings.themeMode").isValid());
        EXPECT_TRUE(store->boolValue("tessavo.settings.hapticsEnabled", true));
        EXPECT_DOUBLE_EQ(store->doubleValue("tessavo.audio.masterVolume", 1.0), 1.0);
        store->setValue("tessavo.settings.themeMode", "Dark");
        store->setValue("tessavo.audio.masterVolume", 0.25);
        store->setValue("tessavo.settings.hapticsEnabled", false);
        store->setValue("tessavo.audio.isMuted", true);
    }
    auto reopened = open();
    // Each fallback passed below differs from the stored value, so a lost key cannot pass as a
    // saved one.
    EXPECT_EQ(reopened->stringValue("tessavo.settings.themeMode"), "Dark");
    EXPECT_DOUBLE_EQ(reopened->doubleValue("tessavo.audio.masterVolume", 1.0), 0.25);
    EXPECT_FALSE(reopened->boolValue("tessavo.settings.hapticsEnabled", true));
    EXPECT_TRUE(reopened->boolValue("tessavo.audio.isMuted", false));
    EXPECT_TRUE(reopened->contains("tessavo.settings.themeMode"));

    // The keys are stored as written, dots and letter case included.
    QFile file(settingsFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("tessavo.settings.themeMode=Dark"));
}

TEST_F(DesktopSettingsStoreTest, DataValuesAreFilesOfTheirOwnListedWithTheSettingsForTheReset) {
    auto store = open();
    store->setValue("tessavo.supabase.url", "https://example.invalid");
    ASSERT_TRUE(store->setData("tessavo.savedWorldSnapshot.v4", "{\"world\":1}"));
    ASSERT_TRUE(store->setData("tessavo.savedInboxItems.v1", "[]"));
    // Taken as a path from data, this key would create escape beside it.
    ASSERT_TRUE(store->setData("../escape/attempt", "x"));  // stays inside the data folder

    // An empty optional never equals a QByteArray, so this also proves that the value is present.
    EXPECT_EQ(store->data("tessavo.savedWorldSnapshot.v4"), QByteArray("{\"world\":1}"));
    EXPECT_TRUE(QFile::exists(dataFolder() + "/tessavo.savedWorldSnapshot.v4.data"));
    EXPECT_FALSE(QDir(folder.path()).exists("escape"));
    // The order is sorted, not the order of writing, and the key with slashes comes back unchanged
    // although it cannot serve as a plain file name.
    EXPECT_EQ(store->allKeys(), (QStringList{"../escape/attempt", "tessavo.savedInboxItems.v1",
                                             "tessavo.savedWorldSnapshot.v4", "tessavo.supabase.url"}));
    EXPECT_FALSE(store->value("tessavo.savedWorldSnapshot.v4").isValid());

    store->remove("tessavo.savedWorldSnapshot.v4");
    store->remove("tessavo.supabase.url");
    EXPECT_FALSE(store->data("tessavo.savedWorldSnapshot.v4").has_value());
    EXPECT_EQ(store->allKeys(), (QStringList{"../escape/attempt", "tessavo.savedInboxItems.v1"}));

    // A key holds one kind of value at a time.
    store->setValue("tessavo.savedInboxItems.v1", "small");
    EXPECT_FALSE(store->data("tessavo.savedInboxItems.v1").has_value());
    ASSERT_TRUE(store->setData("tessavo.savedInboxItems.v1", "[1]"));
    EXPECT_FALSE(store->value("tessavo.savedInboxItems.v1").isValid());
    // A second store sees the data while the first is still open, so setData does not wait for a
    // close.
    EXPECT_EQ(open()->data("tessavo.savedInboxItems.v1"), QByteArray("[1]"));
}

TEST_F(DesktopSettingsStoreTest, AWriteThatFailsPartWayKeepsThePreviousSaveReadable) {
    ASSERT_TRUE(open()->setData("tessavo.savedWorldSnapshot.v4", "old world"));

    // As a full disk would: half the bytes go out, then the write fails.
    auto failing = open([](QSaveFile& file, const QByteArray& bytes) {
        // 13 of the 27 bytes go out. QSaveFile writes to a temporary file, and the old one is
        // replaced only on commit.
        file.write(bytes.left(bytes.size() / 2));
        return false;
    });
    EXPECT_FALSE(failing->setData("tessavo.savedWorldSnapshot.v4", "new world that does not fit"));
    EXPECT_EQ(failing->data("tessavo.savedWorldSnapshot.v4"), QByteArray("old world"));
    // No half-written temporary file may stay behind, or the folder would fill with remains of
    // failed saves.
    EXPECT_EQ(QDir(dataFolder()).entryList(QDir::Files), QStringList{"tessavo.savedWorldSnapshot.v4.data"});
    EXPECT_EQ(failing->allKeys(), QStringList{"tessavo.savedWorldSnapshot.v4"});
}

TEST_F(DesktopSettingsStoreTest, AWriteThatClaimsSuccessButLandsShortNeverReplacesTheSave) {
    // A full disk that the buffered writes and the rename do not report: what reached the file is measured.
    ASSERT_TRUE(open()->setData("tessavo.savedWorldSnapshot.v4", "old world"));
    // 0 leaves an empty file and 5 leaves "new w"; both differ from the 27 bytes asked for.
    for (const int kept : {0, 5}) {
        SCOPED_TRACE(kept);
        auto lying = open([kept](QSaveFile& file, const QByteArray& bytes) {
            file.write(bytes.left(kept));
            return true;
        });
        EXPECT_FALSE(lying->setData("tessavo.savedWorldSnapshot.v4", "new world that does not fit"));
        EXPECT_EQ(lying->data("tessavo.savedWorldSnapshot.v4"), QByteArray("old world"));
        EXPECT_EQ(QDir(dataFolder()).entryList(QDir::Files), QStringList{"tessavo.savedWorldSnapshot.v4.data"});
    }
    // The next write that fits goes through.
    EXPECT_TRUE(open()->setData("tessavo.savedWorldSnapshot.v4", "new world"));
    EXPECT_EQ(open()->data("tessavo.savedWorldSnapshot.v4"), QByteArray("new world"));
}

TEST_F(DesktopSettingsStoreTest, AFolderThatCannotBeWrittenFailsTheSaveAndKeepsTheOldValue) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
    auto store = open();
    ASSERT_TRUE(store->setData("tessavo.savedInboxItems.v1", "[old]"));
    // Without the write bit no new file can be created in the folder; read and execute stay so the
    // old value can still be opened.
    ASSERT_TRUE(QFile::setPermissions(dataFolder(), QFile::ReadOwner | QFile::ExeOwner));
    EXPECT_FALSE(store->setData("tessavo.savedInboxItems.v1", "[new]"));
    EXPECT_EQ(store->data("tessavo.savedInboxItems.v1"), QByteArray("[old]"));
    // The temporary folder can only be deleted afterwards if its contents may be removed again.
    QFile::setPermissions(dataFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(DesktopSettingsStoreTest, ADataFolderThatIsAFileFailsTheSaveWithoutThrowing) {
    // A plain file now holds the path where the folder would have to be created.
    QFile blocker(dataFolder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto store = open();
    EXPECT_FALSE(store->setData("tessavo.savedWorldSnapshot.v4", "world"));
    EXPECT_FALSE(store->data("tessavo.savedWorldSnapshot.v4").has_value());
}

} // namespace TESSAVO_FILE_LOCAL
} // namespace tessavo
