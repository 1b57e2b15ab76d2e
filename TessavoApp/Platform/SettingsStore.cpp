/*
 * Adds typed reads with fallbacks on top of value(), and keeps an in-memory store in two maps
 * behind one mutex. Writing a key as one kind erases it from the other map, so a key lives in at
 * most one of them and allKeys lists it once.
 */
#include "Platform/SettingsStore.h"

namespace tessavo {

bool SettingsStore::boolValue(const QString& key, bool fallback) const {
    const QVariant stored = value(key);
    return stored.isValid() && stored.canConvert<bool>() ? stored.toBool() : fallback;
}

double SettingsStore::doubleValue(const QString& key, double fallback) const {
    bool ok = false;
    // A missing key and text that is not a number both leave ok false and give the fallback.
    const double stored = value(key).toDouble(&ok);
    return ok ? stored : fallback;
}

QString SettingsStore::stringValue(const QString& key, const QString& fallback) const {
    const QVariant stored = value(key);
    // Only a missing key gives the fallback; a stored empty string is returned as it is.
    return stored.isValid() ? stored.toString() : fallback;
}

QVariant InMemorySettingsStore::value(const QString& key) const {
    std::lock_guard lock(mutex_);
    const auto found = values_.find(key);
    return found == values_.end() ? QVariant() : found->second;
}

void InMemorySettingsStore::setValue(const QString& key, const QVariant& value) {
    std::lock_guard lock(mutex_);
    data_.erase(key);
    values_[key] = value;
}

std::optional<QByteArray> InMemorySettingsStore::data(const QString& key) const {
    std::lock_guard lock(mutex_);
    const auto found = data_.find(key);
    if (found == data_.end()) return std::nullopt;
    return found->second;
}

bool InMemorySettingsStore::setData(const QString& key, const QByteArray& bytes) {
    // Checked before either map is touched, so a refused write leaves the old value readable,
    // whichever kind it was.
    if (failDataWrites_) return false;
    std::lock_guard lock(mutex_);
    values_.erase(key);
    data_[key] = QByteArray(bytes.constData(), bytes.size());  // a deep copy: the caller's buffer may be lent
    return true;
}

void InMemorySettingsStore::remove(const QString& key) {
    std::lock_guard lock(mutex_);
    values_.erase(key);
    data_.erase(key);
}

QStringList InMemorySettingsStore::allKeys() const {
    std::lock_guard lock(mutex_);
    QStringList keys;
    for (const auto& [key, value] : values_) keys.append(key);
    for (const auto& [key, bytes] : data_) keys.append(key);
    // Each map is ordered by itself; sorting merges the two runs into one order.
    keys.sort();
    return keys;
}

} // namespace tessavo
