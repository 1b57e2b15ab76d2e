// The published properties: setters that publish on a real change, the few with change handling, and the
// forms in which QML reads them.

#include "ViewModels/GameViewModel.h"

#include "Platform/SettingsStore.h"
#include "Services/AppAppearance.h"
#include "Services/HexInteractionStateMachine.h"
#include "Services/LocalNotificationService.h"
#include "Services/StrideLocationManager.h"
#include "ViewModels/PresenterSources.h"
#include "ViewModels/QmlValues.h"
#include "ViewModels/ViewModelShared.h"

#include <QDateTime>

#include <algorithm>


namespace tessavo {

namespace {

// Keeps the view model's published state in step with what QML shows. The setters made by the
// macro, and the two for player names, signal only on a real change, while the map icon and theme
// setters treat each assignment as news and also raise the state version. That version ties
// drawing, the tile change feed and the cached index of visible hexes together, so a bump makes
// the map read the world again. The QML getters at the end turn optionals, hexes and structs into
// Qt values, and their setters go back through the ordinary ones.
QString qmlText(const std::optional<std::string>& text) {
    return text ? QString::fromStdString(*text) : QString();
}

// Empty text from QML means no value, so a banner is taken down by assigning an empty string. A
// text of spaces alone still counts as a value.
std::optional<std::string> optionalText(const QString& text) {
    if (text.isEmpty()) return std::nullopt;
    return text.toStdString();
}

} // namespace

// A setter that publishes only when the value changes.
#define TESSAVO_PUBLISHED_SETTER(Type, name, Name)                 \
    void GameViewModel::set##Name(Type value) {                    \
        if (assignIfChanged(name##_, std::move(value))) emit name##Changed(); \
    }

// The signal goes out after the member holds the new value, so a slot that reads the getter sees
// the new state. None of these setters bumps the state version; a caller that needs the map
// redrawn does that itself, as the map tap does during placement.
TESSAVO_PUBLISHED_SETTER(bool, isPlacingHomeBase, IsPlacingHomeBase)
TESSAVO_PUBLISHED_SETTER(const LocationCoordinate2D&, anchorCoordinate, AnchorCoordinate)
TESSAVO_PUBLISHED_SETTER(const HexCoordinate&, candidateHomeBaseHex, CandidateHomeBaseHex)
TESSAVO_PUBLISHED_SETTER(std::vector<HexTile>, placementPreviewTiles, PlacementPreviewTiles)
TESSAVO_PUBLISHED_SETTER(bool, isShowingSettingsSheet, IsShowingSettingsSheet)
TESSAVO_PUBLISHED_SETTER(bool, isDeveloperModeUnlocked, IsDeveloperModeUnlocked)
TESSAVO_PUBLISHED_SETTER(bool, hasRegisteredPlayerOnServer, HasRegisteredPlayerOnServer)
TESSAVO_PUBLISHED_SETTER(bool, isShowingDisplayNamePrompt, IsShowingDisplayNamePrompt)
TESSAVO_PUBLISHED_SETTER(bool, canDismissDisplayNamePrompt, CanDismissDisplayNamePrompt)

#undef TESSAVO_PUBLISHED_SETTER

// ---- Setters whose change reaches other properties ---------------------------------------------------------

void GameViewModel::setChosenPlayerDisplayName(std::optional<std::string> value) {
    // The early return holds back all three signals together. Display names and the local player
    // have signals of their own because both are published as depending on this name.
    if (!assignIfChanged(chosenPlayerDisplayName_, std::move(value))) return;
    emit chosenPlayerDisplayNameChanged();
    emit displayNamesChanged();
    emit localPlayerChanged();
}

// Sends the same dependent signals as the chosen name, so views bound to the display names or the
// local player refresh whichever of the two names moves.
void GameViewModel::setProvisionalPlayerDisplayName(std::optional<std::string> value) {
    if (!assignIfChanged(provisionalPlayerDisplayName_, std::move(value))) return;
    emit provisionalPlayerDisplayNameChanged();
    emit displayNamesChanged();
    emit localPlayerChanged();
}

// ---- Properties with change handling on every assignment ---------------------------------------------------

void GameViewModel::setShowsResourceIconsOnMap(bool value) {
    // No comparison here: assigning the value it already has still signals and bumps the version.
    showsResourceIconsOnMap_ = value;
    emit showsResourceIconsOnMapChanged();
    bumpStateVersion();
}

void GameViewModel::setThemeMode(AppThemeMode mode) {
    themeMode_ = mode;
    emit themeModeChanged();
    // The raw value comes with its own length, which is passed on so that the conversion does not
    // depend on a terminating zero.
    const auto raw = rawValue(mode);
    environment_.settings->setValue(QString::fromLatin1(themeModeDefaultsKey),
                                    QString::fromLatin1(raw.data(), static_cast<qsizetype>(raw.size())));
    // The windows draw in the scheme the mode asks for.
    AppAppearance::shared().setThemeMode(mode);
    bumpStateVersion();
}

// The number rises first, so the tile feed records the new version and slots of the signal read it
// too. The version is part of the stamp of the visible hex index, which therefore becomes stale
// here and is rebuilt on its next use.
void GameViewModel::bumpStateVersion() {
    ++stateVersion_;
    // A bump is told by hexes only when the engine reported what led to it.
    tileFeed_.bump(stateVersion_);
    emit stateVersionChanged();
}

// The hexes changed after a given version, or nothing when a list could not be relied on. The
// caller passes the count of unreported writes it last saw: if that was 4 and the engine now says
// 5, some tile changed without being told, so the answer is nullopt and not a list with a gap.
std::optional<std::vector<HexCoordinate>> GameViewModel::tilesChangedSince(std::int64_t version,
                                                                          std::uint64_t unreportedTileWrites) const {
    if (!engine_ || engine_->unreportedTileWrites() != unreportedTileWrites) return std::nullopt;
    return tileFeed_.since(version, stateVersion_);
}

// ---- QML forms ---------------------------------------------------------------------------------------------

QGeoCoordinate GameViewModel::qmlAnchorCoordinate() const { return toQmlCoordinate(anchorCoordinate_); }

QVariantMap GameViewModel::qmlCandidateHomeBaseHex() const { return toQmlHex(candidateHomeBaseHex_); }
QVariantList GameViewModel::qmlPlacementPreviewTiles() const { return toQmlList(placementPreviewTiles_); }
// This and the next two hand out plain pointers; the view model's smart pointers keep the
// ownership.
QObject* GameViewModel::qmlInteractionStateMachine() const { return interactionStateMachine_.get(); }
QObject* GameViewModel::qmlLocationManager() const { return locationManager_.get(); }
QObject* GameViewModel::qmlPresenterSources() const { return presenterSources_.get(); }

// Through these getters a missing text and an empty one look the same to QML: both are an empty
// string.
QString GameViewModel::qmlStatusBanner() const { return qmlText(statusBanner_); }
void GameViewModel::qmlSetStatusBanner(const QString& text) { setStatusBanner(optionalText(text)); }
QString GameViewModel::qmlErrorBanner() const { return qmlText(errorBanner_); }
void GameViewModel::qmlSetErrorBanner(const QString& text) { setErrorBanner(optionalText(text)); }
QString GameViewModel::qmlStorageNotice() const { return qmlText(storageNotice_); }


QString GameViewModel::qmlThemeMode() const { return toQmlText(rawValue(themeMode_)); }

// Text that names no mode is ignored and the current mode stays, without a signal or a stored
// setting.
void GameViewModel::qmlSetThemeMode(const QString& rawValue) {
    if (const auto mode = fromRawValue<AppThemeMode>(rawValue.toStdString())) setThemeMode(*mode);
}

// An empty string tells QML that no scheme is preferred, which is different from preferring light.
QString GameViewModel::qmlPreferredColorScheme() const {
    const auto scheme = preferredColorScheme();
    if (!scheme) return {};
    return *scheme == ColorScheme::dark ? QStringLiteral("dark") : QStringLiteral("light");
}

QString GameViewModel::qmlChosenPlayerDisplayName() const { return qmlText(chosenPlayerDisplayName_); }
QString GameViewModel::qmlProvisionalPlayerDisplayName() const { return qmlText(provisionalPlayerDisplayName_); }

// The map is a snapshot made by way of Json. Changing it in QML does not reach the player.
QVariantMap GameViewModel::qmlLocalPlayer() const { return toQmlValue(Json(localPlayer())).toMap(); }
QString GameViewModel::qmlLocalFactionColorHex() const { return QString::fromStdString(localFactionColorHex()); }
QString GameViewModel::qmlLocalAvatarColorHex() const { return QString::fromStdString(localAvatarColorHex()); }
QVariantMap GameViewModel::qmlLocalResources() const { return toQmlValue(Json(localResources())).toMap(); }
QString GameViewModel::qmlEffectivePlayerDisplayName() const {
    return QString::fromStdString(effectivePlayerDisplayName());
}

} // namespace tessavo
