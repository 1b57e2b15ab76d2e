// The camera requests the map follows, and the bookmarks that fly it to a hex. The view model never moves the
// map itself: it publishes a target and counters, and the map applies each new counter value once.

#include "ViewModels/GameViewModel.h"

#include "Foundation/Text.h"
#include "Services/StrideLocationManager.h"
#include "ViewModels/GameFeedback.h"
#include "ViewModels/MapCameraHUDState.h"
#include "ViewModels/QmlValues.h"

#include <QLoggingCategory>

#include <exception>

namespace tessavo {

namespace {

// Turns requests to look somewhere into published camera state: a target coordinate, a region, a
// preferred pitch, and counters that rise with each request. A hex is first converted to a
// coordinate against the current anchor, so recentring ends in the coordinate overload of
// recenterCamera. Flying to a hex or bookmark also selects its tile. A GPS request made before
// there is a fix is left pending. Bookmark changes go to the engine and are then announced,
// reported and saved.
Q_LOGGING_CATEGORY(cameraLog, "tessavo.camera", QtInfoMsg)

WorldChange progressChange() {
    WorldChange change;
    change.progress = true;
    return change;
}

} // namespace

// ---- Camera ------------------------------------------------------------------------------------------------

void GameViewModel::recenterCamera(const LocationCoordinate2D& at, bool preserveZoom) {
    // Set before the signals go out, so a handler of the counter reads the zoom choice of this
    // request and not of the one before.
    cameraPreserveZoomOnRecenter_ = preserveZoom;
    if (cameraTargetCoordinate_ != at) {
        cameraTargetCoordinate_ = at;
        emit cameraTargetCoordinateChanged();
    }
    // Rises even when the target is the same: a second request for one place emits no coordinate
    // change, and the counter alone brings back a map that was panned away.
    ++cameraRecenterTrigger_;
    emit cameraRecenterTriggerChanged();
    // The span stays the same whether or not the map keeps its zoom.
    setCameraPosition(MapCameraRegion{at});
}

void GameViewModel::recenterCamera(const HexCoordinate& on, bool preserveZoom) {
    recenterCamera(on.centerCoordinate(anchorCoordinate_, 0, 0), preserveZoom);
}

void GameViewModel::resetCameraNorth() {
    ++cameraResetNorthTrigger_;
    emit cameraResetNorthTriggerChanged();
}

void GameViewModel::toggleCameraPitch() {
    // The threshold decides what counts as pitched, here and for the HUD flag below: a preferred
    // pitch that is tilted but not above it goes to the default pitch, not to flat.
    const double pitch = preferredCameraPitch_ > pitchedThresholdDegrees ? 0 : defaultCameraPitch;
    if (pitch != preferredCameraPitch_) {
        preferredCameraPitch_ = pitch;
        emit preferredCameraPitchChanged();
    }
    cameraHUDState_->setIs3DPitched(pitch > pitchedThresholdDegrees);
    ++cameraPitchToggleTrigger_;
    emit cameraPitchToggleTriggerChanged();
}

void GameViewModel::recenterOnHomeBase() {
    // The walk would pull the camera straight back to the walker.
    if (isStrideActive()) setIsCameraFollowingStride(false);
    // While the base is being placed, the candidate hex stands in for the home base.
    recenterCamera(isPlacingHomeBase_ ? candidateHomeBaseHex_ : localPlayer().homeBaseCoordinate, false);
}

void GameViewModel::centerOnUserGPSLocation() {
    performTapHaptic();
    const auto walk = activeStride();
    if (walk) {
        setIsCameraFollowingStride(true);
        setStatusBanner("📍 GPS Follow Locked");
    }
    if (const auto& fix = locationManager_->lastLocation()) {
        const LocationCoordinate2D at = fix->coordinate;
        // A fix at hand also answers an earlier request that was still waiting.
        pendingCenterOnUserGPS_ = false;
        if (isPlacingHomeBase_) {
            // The anchor must move first: the candidate hex on the next line is counted from
            // anchorCoordinate_, and with the old anchor it would belong to the old grid. The
            // preview tiles are rebuilt once both are set.
            setAnchorCoordinate(HexCoordinate::snapToGlobalGrid(at));
            setCandidateHomeBaseHex(HexCoordinate::from(at, anchorCoordinate_));
            rebuildPlacementPreviewTiles();
            bumpStateVersion();
        }
        // The zoom is kept only during a walk.
        recenterCamera(at, walk.has_value());
        return;
    }
    // The first fix completes the request.
    pendingCenterOnUserGPS_ = true;
    // Until the fix arrives, a walker's current tile is the nearest known place; without a walk
    // the camera stays where it is.
    if (walk) recenterCamera(walk->currentTile, true);
    // Comes after the pending flag is raised, so a fix delivered at once already finds the
    // request.
    locationManager_->requestPermissionAndStart(true);
}

void GameViewModel::flyCamera(const HexCoordinate& to) {
    inbox_->setIsShowingInboxSheet(false);
    recenterCamera(to, false);
    selection_->selectTile(to);
    performTapHaptic();
}

void GameViewModel::flyCamera(const QVariant& hex) {
    if (const auto to = fromQmlHex(hex)) flyCamera(*to);
}

void GameViewModel::flyToBookmark(const TileBookmark& bookmark) {
    setIsShowingRegionSheet(false);
    recenterCamera(bookmark.coordinate, false);
    selection_->selectTile(bookmark.coordinate);
    performTapHaptic();
}

void GameViewModel::flyToBookmark(const QVariant& hex) {
    const auto at = fromQmlHex(hex);
    if (!at) return;
    // The bookmark is looked up anew by its hex, so one removed since QML drew its list flies
    // nowhere.
    if (const auto found = bookmark(*at)) flyToBookmark(*found);
}

// ---- Bookmarks ---------------------------------------------------------------------------------------------

std::vector<TileBookmark> GameViewModel::bookmarkedTiles() const { return engine_->sortedTileBookmarks(); }

std::optional<TileBookmark> GameViewModel::bookmark(const HexCoordinate& hex) const { return engine_->bookmark(hex); }

bool GameViewModel::canBookmark(const HexCoordinate& hex) const {
    return engine_->canBookmarkTile(hex, GameWorldEngine::localPlayerID);
}

bool GameViewModel::canBookmark(const QVariant& hex) const {
    const auto at = fromQmlHex(hex);
    return at && canBookmark(*at);
}

void GameViewModel::saveTileBookmark(const HexCoordinate& at, const std::string& name, TileBookmarkTag tag) {
    std::optional<TileBookmark> stored;
    try {
        // A name of blanks only gives way to the tile's own title; any other name goes as it is (the engine
        // trims it).
        const std::string given =
            text::trimWhitespaceAndNewlines(name).empty() ? engine_->tile(at).displayTitle() : name;
        stored = engine_->setTileBookmark(at, given, tag, GameWorldEngine::localPlayerID);
    } catch (const std::exception& failure) {
        qCWarning(cameraLog) << "Bookmark failed:" << failure.what();
        setErrorBanner(std::string(failure.what()));
        return;
    }
    // No stored bookmark means nothing changed, so the banner, report and save are all skipped.
    if (!stored) return;
    setStatusBanner("🔖 Bookmarked \"" + stored->name + "\" (" + std::string(rawValue(tag)) + ")");
    performTapHaptic();
    feedback().perform(FeedbackCue::playBookmarkSaved);
    onWorldChanged(progressChange());
    bumpStateVersion();
    saveWorldSnapshot();
}

void GameViewModel::saveTileBookmark(const QVariant& hex, const QString& name, const QString& tag) {
    const auto at = fromQmlHex(hex);
    const auto parsedTag = fromRawValue<TileBookmarkTag>(tag.toStdString());
    // Both the hex and the tag must parse before the engine is asked for anything.
    if (!at || !parsedTag) return;
    saveTileBookmark(*at, name.toStdString(), *parsedTag);
}

void GameViewModel::removeTileBookmark(const HexCoordinate& at) {
    if (!engine_->isBookmarked(at)) return;
    engine_->removeTileBookmark(at);
    setStatusBanner("Removed tile bookmark");
    performTapHaptic();
    onWorldChanged(progressChange());
    bumpStateVersion();
    saveWorldSnapshot();
}

void GameViewModel::removeTileBookmark(const QVariant& hex) {
    if (const auto at = fromQmlHex(hex)) removeTileBookmark(*at);
}

void GameViewModel::toggleQuickBookmark(const HexCoordinate& at) {
    if (engine_->isBookmarked(at)) {
        removeTileBookmark(at);
        return;
    }
    HexTile tile;
    // The tile supplies both the tag and the title. When the lookup throws, the toggle ends here
    // with the banner and no bookmark is made.
    try {
        tile = engine_->tile(at);
    } catch (const std::exception& failure) {
        qCWarning(cameraLog) << "Bookmark failed:" << failure.what();
        setErrorBanner(std::string(failure.what()));
        return;
    }
    const TileBookmarkTag tag = tile.landmark ? TileBookmarkTag::landmark
                                : tile.isHomeBase ? TileBookmarkTag::rally
                                                  : TileBookmarkTag::frontier;
    saveTileBookmark(at, tile.displayTitle(), tag);
}

void GameViewModel::toggleQuickBookmark(const QVariant& hex) {
    if (const auto at = fromQmlHex(hex)) toggleQuickBookmark(*at);
}

QVariantList GameViewModel::qmlBookmarkedTiles() const { return toQmlList(bookmarkedTiles()); }

} // namespace tessavo
