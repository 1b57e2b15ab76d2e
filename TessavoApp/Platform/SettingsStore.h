#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace tessavo {

// The game's user defaults. Keys are the game's own ("tessavo.settings.themeMode"); a missing key reads as
// absent and each caller applies its default. Large values (the saved world, the inbox) go through the data
// calls, which the real store keeps as files of their own, written so that a failed write keeps the old value.
// A store may be used from more than one thread (the saved world is written off the GUI thread); the writes
// of one key are its writer's to keep in order.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    virtual QVariant value(const QString& key) const = 0;  // invalid when missing
    virtual void setValue(const QString& key, const QVariant& value) = 0;

    virtual std::optional<QByteArray> data(const QString& key) const = 0;
    // False when the bytes could not be stored; the previous value then stays readable. The store copies what
    // it keeps: the bytes need to live only for the call (a caller may lend its own buffer).
    virtual bool setData(const QString& key, const QByteArray& bytes) = 0;

    // Removes a key of either kind.
    virtual void remove(const QString& key) = 0;
    // Every key of either kind, for the device reset.
    virtual QStringList allKeys() const = 0;
    // Where the data values are kept, for telling the player; empty when they live nowhere the player can look.
    virtual QString dataLocation() const { return {}; }

    bool contains(const QString& key) const { return allKeys().contains(key); }
    bool boolValue(const QString& key, bool fallback) const;
    double doubleValue(const QString& key, double fallback) const;
    QString stringValue(const QString& key, const QString& fallback = {}) const;

    // The process's store in the user's configuration and data folders, made on first use.
    static std::shared_ptr<SettingsStore> standard();
};

// Settings held in memory only: tests and throw-away sessions.
class InMemorySettingsStore final : public SettingsStore {
public:
    QVariant value(const QString& key) const override;
    void setValue(const QString& key, const QVariant& value) override;
    std::optional<QByteArray> data(const QString& key) const override;
    bool setData(const QString& key, const QByteArray& bytes) override;
    void remove(const QString& key) override;
    QStringList allKeys() const override;

    // Makes the next data writes fail, as a full disk would.
    void setFailDataWrites(bool fail) { failDataWrites_ = fail; }

private:
    mutable std::mutex mutex_;
    std::map<QString, QVariant> values_;
    std::map<QString, QByteArray> data_;
    std::atomic<bool> failDataWrites_ = false;
};

} // namespace tessavo
