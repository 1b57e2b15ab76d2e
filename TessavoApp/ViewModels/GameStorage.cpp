/*
 * Keeps the game's world and the player's names in the settings store and guards the saved world
 * against loss. Saves run through a WorldSaver, which calls back here for the world to write and
 * again with the outcome. Data that can't be read is copied under another key before anything may
 * overwrite it; if the copy fails, the key is barred from writing. Before a wipe,
 * keepWorldAsideBeforeWipe() has to run ahead of clearForFreshInstall(), which spares such copies
 * but removes the world itself.
 */
#include "ViewModels/GameStorage.h"

#include "Backend/SupabaseBackendConfig.h"
#include "Engine/GameWorldSnapshotText.h"
#include "Foundation/Clock.h"
#include "Models/PlayerDisplayNameValidator.h"
#include "Platform/SettingsStore.h"
#include "ViewModels/ViewModelShared.h"
#include "ViewModels/WorldSaver.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QVariant>

#include <exception>
#include <stdexcept>
#include <string_view>

namespace tessavo {

namespace {

// Info is the lowest level on by default; debug messages of this category need to be switched on.
Q_LOGGING_CATEGORY(persistenceLog, "tessavo.persistence", QtInfoMsg)

// A saved world larger than this is no world the game wrote: it is kept aside unread.
constexpr qsizetype maxSavedWorldBytes = qsizetype{256} << 20;

// A key that was never set gives nothing. A stored name goes through the validator at every read,
// and callers get its normalized form, not the raw text.
std::optional<std::string> validatedName(const SettingsStore& settings, const char* name) {
    const QVariant stored = settings.value(key(name));
    if (!stored.isValid()) return std::nullopt;
    return PlayerDisplayNameValidator::validate(stored.toString().toStdString()).normalizedValue();
}

} // namespace

// The saver is made in the body, after the clock and both callbacks are in place, because its
// functions reach them through this object. They capture this, so the storage must stay at one
// address while the saver lives.
GameStorage::GameStorage(std::shared_ptr<SettingsStore> settings, Scheduler& scheduler, std::shared_ptr<Clock> clock,
                         TakeWorld takeWorld, Tell tell)
    : settings_(std::move(settings)), clock_(std::move(clock)), takeWorld_(std::move(takeWorld)),
      tell_(std::move(tell)) {
    // Uses the member settings_: the parameter was moved from above and is null by now.
    saver_ = std::make_unique<WorldSaver>(
        settings_, key(savedWorldSnapshotKey), scheduler, worldSaveIntervalSeconds, [this] { return worldToWrite(); },
        [this](bool saved) { worldSaveFinished(saved); });
}

// The flag goes up before the saver is taken down, so a save that finishes during its destruction
// no longer calls tell_. Resetting the saver by hand also means its callbacks still find the other
// members alive.
GameStorage::~GameStorage() {
    isBeingDestroyed_ = true;
    saver_.reset();
}

// ---- The saved world ---------------------------------------------------------------------------------------

void GameStorage::requestWorldSave() { saver_->request(); }

void GameStorage::startWorldSave() { saver_->startNow(); }

void GameStorage::flushWorldSave() { saver_->flush(); }

// Called by the saver to get what it should write; an empty result means there is nothing to
// write. The write bar is tested first, so a barred session never takes the world at all.
std::optional<GameWorldSnapshot> GameStorage::worldToWrite() const {
    if (!mayWrite(key(savedWorldSnapshotKey))) {
        qCWarning(persistenceLog) << "The saved world could not be read or kept aside; it is not written over";
        return std::nullopt;
    }
    // A failure to take the world ends here as a log line and an empty result; the exception does
    // not travel on into the saver.
    try {
        return takeWorld_();
    } catch (const std::exception& error) {
        qCWarning(persistenceLog) << "The world could not be written:" << error.what();
        return std::nullopt;
    }
}

// Speaks only when the outcome changes. For the run failed, failed, saved, saved, the player is
// told once at the first failure and once at the first success, and nothing at the other two.
void GameStorage::worldSaveFinished(bool saved) {
    if (isBeingDestroyed_) return;
    if (!saved) {
        // Told once; every later save tries again.
        if (!isSaveFailureReported_) {
            isSaveFailureReported_ = true;
            tell_("Your world could not be saved: the disk may be full. The last save is kept" + whereKept() +
                  ". Saving goes on trying.");
        }
        return;
    }
    if (isSaveFailureReported_) {
        isSaveFailureReported_ = false;
        tell_("Your world is saved again.");
    }
}

// Returns nothing both when no world was stored and when the stored one is unreadable, but only
// the second case is kept aside and told to the player.
std::optional<GameWorldSnapshot> GameStorage::loadWorld() {
    const auto stored = settings_->data(key(savedWorldSnapshotKey));
    if (!stored) return std::nullopt;
    try {
        // The throw sends an oversized save down the same path as one that fails to decode. The
        // limit is 256 shifted left by 20, or 268435456 bytes: a save of exactly that size is
        // still decoded, one byte more is not.
        if (stored->size() > maxSavedWorldBytes) throw std::runtime_error("the saved world is larger than any world");
        // The view points into stored without copying, which holds because stored outlives the
        // call.
        return decodeSnapshotText(std::string_view(stored->constData(), static_cast<std::size_t>(stored->size())));
    } catch (const std::exception& error) {
        // The next save would write over the only copy of this world.
        keepUnreadableDataAside(key(savedWorldSnapshotKey), *stored, error.what());
        // The wording depends on mayWrite, so the attempt to copy has to come before it: a failed
        // copy is what puts the key in unwritableKeys_.
        tell_(mayWrite(key(savedWorldSnapshotKey))
                  ? "Your saved world could not be read, so a new world starts. The old save is kept" + whereKept() +
                        "."
                  : "Your saved world could not be read, so a new world starts. The old save is left as it was" +
                        whereKept() + " and this session will not save over it.");
        return std::nullopt;
    }
}

// The text starts with a space so that it can follow "kept" directly. A store with no location
// gives an empty string, and the sentence still reads properly.
std::string GameStorage::whereKept() const {
    const QString location = settings_->dataLocation();
    return location.isEmpty() ? std::string() : " in " + location.toStdString();
}

// ---- Saved names -------------------------------------------------------------------------------------------

std::optional<std::string> GameStorage::savedDisplayName() const {
    return validatedName(*settings_, playerDisplayNameDefaultsKey);
}

std::optional<std::string> GameStorage::savedProvisionalDisplayName() const {
    return validatedName(*settings_, provisionalDisplayNameDefaultsKey);
}

// ---- Kept aside --------------------------------------------------------------------------------------------

void GameStorage::keepUnreadableDataAside(const QString& dataKey, const QByteArray& bytes, const char* reason) {
    // Finding an equal copy from an earlier start counts as success too, and the original key then
    // stays open for the next save.
    if (const auto aside = keepDataAside(dataKey, bytes, unreadableKeySuffix)) {
        qCWarning(persistenceLog) << dataKey << "could not be read (" << reason << "); it is kept as" << *aside;
    } else {
        // With no copy elsewhere, the bytes under this key are the only ones left, so the key is
        // barred until a reset clears the list.
        unwritableKeys_.append(dataKey);
        qCWarning(persistenceLog) << dataKey << "could not be read (" << reason
                                  << ") nor kept aside; it is not written over";
    }
}

// Copies bytes to a new key and returns its name, or nothing when the store refuses the write. The
// original is left in place; clearing or protecting it is up to the caller.
std::optional<QString> GameStorage::keepDataAside(const QString& dataKey, const QByteArray& bytes,
                                                  const char* suffix) {
    const QString start = dataKey + key(suffix);
    // One copy per content: the same unreadable file met at every start is kept once.
    for (const QString& name : settings_->allKeys())
        if (name.startsWith(start) && settings_->data(name) == bytes) return name;
    // UTC keeps the stamp free of time zone and clock changes. It stops at whole seconds, so two
    // different contents kept within one second get the same stamp.
    const QString stamp =
        QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(clock_->now().timeIntervalSince1970() * 1000.0), Qt::UTC)
            .toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    const QString prefix = start + stamp;
    QString asideKey = prefix;
    // Settles such a clash: the first copy has the bare stamp, the next ends in -2, then -3, so no
    // earlier copy is overwritten.
    for (int n = 2; settings_->contains(asideKey); ++n) asideKey = prefix + QStringLiteral("-%1").arg(n);
    if (!settings_->setData(asideKey, bytes)) return std::nullopt;
    return asideKey;
}

// Looks anywhere in the name and not just at its end, because the stamp comes after the suffix.
bool GameStorage::isKeptAsideKey(const QString& name) {
    return name.contains(key(unreadableKeySuffix)) || name.contains(key(keptAsideKeySuffix));
}

// Copies the world but clears nothing. The flush comes first so that a save still waiting gets
// into the store before the copy is made.
void GameStorage::keepWorldAsideBeforeWipe(const std::optional<std::string>& chosenName, bool tellPlayer) {
    flushWorldSave();
    bool kept = false;
    // Both keys are tried, since a reset removes both. A missing or empty entry is skipped, so it
    // leaves no worthless copy.
    for (const char* name : {savedWorldSnapshotKey, previousSavedWorldSnapshotKey}) {
        const auto stored = settings_->data(key(name));
        if (!stored || stored->isEmpty()) continue;
        if (const auto aside = keepDataAside(key(name), *stored, keptAsideKeySuffix)) {
            qCWarning(persistenceLog) << "The saved world is kept as" << *aside << "before it is cleared";
            kept = true;
        }
    }
    // The name is kept as plain UTF-8 bytes under a key built from the name's own. It counts as
    // something kept even when no world was stored.
    if (chosenName && keepDataAside(key(playerDisplayNameDefaultsKey), QByteArray::fromStdString(*chosenName),
                                    keptAsideKeySuffix))
        kept = true;
    // If every copy failed or there was nothing to copy, the player is not told that a world was
    // kept.
    if (kept && tellPlayer)
        tell_("The server no longer knew your world, so it starts afresh. Your previous world is kept" + whereKept() +
              ".");
}

// ---- Reset -------------------------------------------------------------------------------------------------

void GameStorage::clearForFreshInstall(bool preserveDeviceIdentity) {
    // The order matters from here on: read what must survive, stop the saver, remove the keys,
    // then write the survivors back.
    auto& settings = *settings_;
    // Reads a setting as text. A missing one gives an empty optional, so the reset does not bring
    // it back as an empty string.
    const auto keptText = [&settings](const char* name) -> std::optional<QVariant> {
        const QVariant stored = settings.value(key(name));
        if (!stored.isValid()) return std::nullopt;
        return QVariant(stored.toString());
    };
    // When the identity is not to be preserved it is not even read, so nothing puts it back after
    // the sweep.
    const auto deviceIdentity =
        preserveDeviceIdentity ? keptText(baseDeviceUUIDDefaultsKey) : std::optional<QVariant>();
    // The backend address and key survive every reset, whatever the flag says. They are read now
    // because the sweep may remove them.
    const auto backendURL = keptText(SupabaseBackendConfig::urlSettingsKey);
    const auto backendKey = keptText(SupabaseBackendConfig::anonKeySettingsKey);
    // No save asked for before the reset, nor one being written, may bring the world back.
    saver_->discard();
    // Copies kept aside stay: they are what a wipe could not bring back.
    for (const QString& name : settings.allKeys())
        if (name.startsWith(key(defaultsKeyPrefix)) && !isKeptAsideKey(name)) settings.remove(name);
    // The two world keys are removed by name, so they go whether or not they begin with the prefix
    // swept above.
    settings.remove(key(savedWorldSnapshotKey));
    settings.remove(key(previousSavedWorldSnapshotKey));
    if (deviceIdentity) settings.setValue(key(baseDeviceUUIDDefaultsKey), *deviceIdentity);
    if (backendURL) settings.setValue(key(SupabaseBackendConfig::urlSettingsKey), *backendURL);
    if (backendKey) settings.setValue(key(SupabaseBackendConfig::anonKeySettingsKey), *backendKey);
    // What was protected is gone with the rest.
    unwritableKeys_.clear();
}

} // namespace tessavo
