#pragma once

#include <QSettings>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>

#include "Platform/SettingsStore.h"

class QSaveFile;

namespace tessavo {

// The settings store of the desktop: small values in an INI file in the user's configuration folder, large
// values (the saved world, the inbox) as files of their own in the user's data folder. A data file is written
// beside the old one and renamed over it only once complete, so a crash or a full disk keeps the previous value.
class DesktopSettingsStore final : public SettingsStore {
public:
    // Writes `bytes` to the open file; returns false when not everything was written. Tests inject failures.
    using DataWriter = std::function<bool(QSaveFile& file, const QByteArray& bytes)>;

    DesktopSettingsStore(const QString& settingsFile, const QString& dataFolder, DataWriter writer = {});

    // The store in the standard places: <config>/tessavo/tessavo.conf and <data>/tessavo/tessavo/.
    static std::unique_ptr<DesktopSettingsStore> standardLocations();

    QVariant value(const QString& key) const override;
    void setValue(const QString& key, const QVariant& value) override;
    std::optional<QByteArray> data(const QString& key) const override;
    bool setData(const QString& key, const QByteArray& bytes) override;
    void remove(const QString& key) override;
    QStringList allKeys() const override;
    QString dataLocation() const override;

    QString dataFilePath(const QString& key) const;

private:
    // The INI file's values are shared by every key; each data file is its key's own.
    mutable std::mutex settingsMutex_;
    mutable QSettings settings_;
    QString dataFolder_;
    DataWriter writer_;
};

} // namespace tessavo
