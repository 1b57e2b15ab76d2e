#include "Platform/DesktopSettingsStore.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

#include <unistd.h>

namespace tessavo {

namespace {

// Data files are named after their key, percent-encoded so that no key can name a path elsewhere.
const QString dataSuffix = QStringLiteral(".data");

QString fileNameForKey(const QString& key) {
    return QString::fromLatin1(QUrl::toPercentEncoding(key)) + dataSuffix;
}

} // namespace

DesktopSettingsStore::DesktopSettingsStore(const QString& settingsFile, const QString& dataFolder, DataWriter writer)
    : settings_(settingsFile, QSettings::IniFormat), dataFolder_(dataFolder), writer_(std::move(writer)) {
    if (!writer_) {
        writer_ = [](QSaveFile& file, const QByteArray& bytes) { return file.write(bytes) == bytes.size(); };
    }
}

std::unique_ptr<DesktopSettingsStore> DesktopSettingsStore::standardLocations() {
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return std::make_unique<DesktopSettingsStore>(config + QStringLiteral("/tessavo/tessavo.conf"), data);
}

QVariant DesktopSettingsStore::value(const QString& key) const {
    std::lock_guard lock(settingsMutex_);
    return settings_.value(key);
}

void DesktopSettingsStore::setValue(const QString& key, const QVariant& value) {
    std::lock_guard lock(settingsMutex_);
    QFile::remove(dataFilePath(key));
    settings_.setValue(key, value);
    settings_.sync();
}

std::optional<QByteArray> DesktopSettingsStore::data(const QString& key) const {
    QFile file(dataFilePath(key));
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return file.readAll();
}

bool DesktopSettingsStore::setData(const QString& key, const QByteArray& bytes) {
    if (!QDir().mkpath(dataFolder_)) return false;
    QSaveFile file(dataFilePath(key));
    if (!file.open(QIODevice::WriteOnly)) return false;
    // A full disk may only show when the buffer goes out, and commit() in some Qt versions renames the file over
    // the old one even after a failed flush: the copy is flushed, synced and measured before it replaces anything.
    const bool complete = writer_(file, bytes) && file.flush() && ::fsync(file.handle()) == 0 &&
                          file.size() == static_cast<qint64>(bytes.size());
    if (!complete) {
        file.cancelWriting();
        file.commit();  // discards the partial copy; the old file stays as it was
        return false;
    }
    if (!file.commit()) return false;
    std::lock_guard lock(settingsMutex_);
    if (settings_.contains(key)) {
        settings_.remove(key);
        settings_.sync();
    }
    return true;
}

void DesktopSettingsStore::remove(const QString& key) {
    std::lock_guard lock(settingsMutex_);
    settings_.remove(key);
    settings_.sync();
    QFile::remove(dataFilePath(key));
}

QStringList DesktopSettingsStore::allKeys() const {
    QStringList keys;
    {
        std::lock_guard lock(settingsMutex_);
        keys = settings_.allKeys();
    }
    const QStringList files = QDir(dataFolder_).entryList({QStringLiteral("*") + dataSuffix}, QDir::Files | QDir::Hidden);
    for (const QString& file : files) {
        const QString key = QUrl::fromPercentEncoding(file.chopped(dataSuffix.size()).toLatin1());
        if (!keys.contains(key)) keys.append(key);
    }
    keys.sort();
    return keys;
}

QString DesktopSettingsStore::dataLocation() const { return QDir::toNativeSeparators(dataFolder_); }

QString DesktopSettingsStore::dataFilePath(const QString& key) const {
    return dataFolder_ + QLatin1Char('/') + fileNameForKey(key);
}

} // namespace tessavo

namespace tessavo {

std::shared_ptr<SettingsStore> SettingsStore::standard() {
    static const std::shared_ptr<SettingsStore> shared = DesktopSettingsStore::standardLocations();
    return shared;
}

} // namespace tessavo
