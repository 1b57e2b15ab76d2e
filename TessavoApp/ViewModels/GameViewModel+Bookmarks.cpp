// The player's tile bookmarks, kept by the engine and saved with the world.

#include "ViewModels/GameViewModel.h"

#include "Foundation/Text.h"
#include "ViewModels/GameFeedback.h"
#include "ViewModels/QmlValues.h"

#include <QLoggingCategory>

#include <exception>

namespace tessavo {

namespace {

// Passes the player's bookmark commands to the engine, which holds the bookmarks, and carries out
// what follows a change. The QVariant overloads take the hex and tag text from QML, drop what does
// not parse and hand the rest to the typed overloads. The quick toggle goes through the same save
// and remove methods, so a change ends the same way whichever command made it: banner, haptic,
// world-change report, new state version and saved snapshot.
Q_LOGGING_CATEGORY(bookmarkLog, "tessavo.bookmarks", QtInfoMsg)

WorldChange progressChange() {
    WorldChange change;
    change.progress = true;
    return change;
}

} // namespace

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
        // The tile lookup above and this call share the try: a throw from either ends in the error
        // banner, with nothing reported or saved.
        stored = engine_->setTileBookmark(at, given, tag, GameWorldEngine::localPlayerID);
    } catch (const std::exception& failure) {
        qCWarning(bookmarkLog) << "Bookmark failed:" << failure.what();
        setErrorBanner(std::string(failure.what()));
        return;
    }
    if (!stored) return;
    // Shows the name as stored, not as typed: " Camp " is announced as "Camp".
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
    // An unknown tag text drops the whole request; no default tag takes its place.
    if (!at || !parsedTag) return;
    saveTileBookmark(*at, name.toStdString(), *parsedTag);
}

void GameViewModel::removeTileBookmark(const HexCoordinate& at) {
    // A hex without a bookmark must not lead to a "Removed" banner or a needless save.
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
    try {
        tile = engine_->tile(at);
    } catch (const std::exception& failure) {
        qCWarning(bookmarkLog) << "Bookmark failed:" << failure.what();
        setErrorBanner(std::string(failure.what()));
        return;
    }
    // The order decides: a home base that is also a landmark is tagged landmark, a plain home base
    // rally, and any other tile frontier.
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
