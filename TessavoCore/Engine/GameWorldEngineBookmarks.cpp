/*
 * Keeps the world's per-tile bookmarks and applies a player's faction and avatar colours. Creating
 * or editing a bookmark first passes an eligibility check based on tile ownership, the player's
 * discoveries and vision range. Bookmarks sit in one world-level map keyed by coordinate, so a
 * tile has at most one, whichever player sets it.
 */
#include "Engine/GameWorldEngine.h"

#include "Engine/EngineSupport.h"
#include "Foundation/Text.h"
#include "Models/FactionColorPreset.h"

#include <algorithm>

namespace tessavo {

namespace {

constexpr std::size_t maxBookmarkNameLength = 32;
constexpr const char* fallbackColorHex = "#00E5FF";

// Normalizes before the reserved-colour test, so the comparison and the stored value use the same
// form.
std::string sanitizedColor(const std::string& raw) {
    const std::string normalized = FactionColorPreset::normalizeHex(raw);
    return FactionColorPreset::isReservedHostileColor(normalized) ? fallbackColorHex : normalized;
}

} // namespace

std::optional<TileBookmark> GameWorldEngine::bookmark(const HexCoordinate& coordinate) const {
    const auto it = world_.tileBookmarks.find(coordinate);
    if (it == world_.tileBookmarks.end()) return std::nullopt;
    return it->second;
}

// Cheap lookups run first; the scan over owned tiles is the last resort. Nothing qualifies until
// the home base is placed.
bool GameWorldEngine::canBookmarkTile(const HexCoordinate& coordinate, const std::string& playerID) const {
    if (!world_.hasPlacedHomeBase) return false;
    if (const HexTile* stored = tiles_.find(coordinate)) {
        if (const std::string* owner = ownerOf(*stored)) {
            if (*owner == playerID) return true;
            const PlayerState* ownerState = findPlayer(*owner);
            const bool computerFaction = world_.aiFactions.count(*owner) || (ownerState && ownerState->isAI);
            // An owner that is neither in aiFactions nor flagged isAI passes at once, even if the
            // tile was never discovered. AI-owned tiles must still qualify by discovery or range
            // below.
            if (!computerFaction) return true;
        }
    }
    const PlayerState* player = findPlayer(playerID);
    if (player && (player->discoveredCoordinates.count(coordinate) ||
                   player->footstepVisitedCoordinates.count(coordinate)))
        return true;
    const auto* owned = tiles_.ownedCoordinates(playerID);
    if (!owned) return false;
    const std::int64_t radius = effectiveVisionRadius(playerID);
    // The boundary is inclusive: with radius 3, a tile 3 steps from an owned one qualifies and one
    // 4 steps away does not.
    return std::any_of(owned->begin(), owned->end(),
                       [&](const HexCoordinate& c) { return c.distance(coordinate) <= radius; });
}

std::optional<TileBookmark> GameWorldEngine::setTileBookmark(const HexCoordinate& at, const std::string& name,
                                                             TileBookmarkTag tag, const std::string& playerID) {
    if (!canBookmarkTile(at, playerID)) return std::nullopt;
    const Date moment = now();
    const std::string trimmed = text::trimWhitespaceAndNewlines(name);
    // A blank name becomes nullopt, which keeps the old name on an update and selects the default
    // on creation.
    const std::optional<std::string> candidate =
        trimmed.empty() ? std::nullopt : std::optional<std::string>(text::graphemePrefix(trimmed, maxBookmarkNameLength));

    if (const auto it = world_.tileBookmarks.find(at); it != world_.tileBookmarks.end()) {
        TileBookmark& existing = it->second;
        if (candidate) existing.name = *candidate;
        existing.tag = tag;
        existing.updatedAt = moment;
        return existing;
    }
    // For q = 3 and r = -2 this gives "Hex (3, -2)".
    const std::string defaultName = "Hex (" + std::to_string(at.q) + ", " + std::to_string(at.r) + ")";
    TileBookmark created(makeUUID(), at, candidate.value_or(defaultName), tag, moment, moment);
    world_.tileBookmarks.insert_or_assign(at, created);
    return created;
}

std::vector<TileBookmark> GameWorldEngine::sortedTileBookmarks() const { return sortedByRecency(world_.tileBookmarks); }

// The avatar argument has three states: outer nullopt leaves the colour unchanged, inner nullopt
// clears it, and a string replaces it. The faction colour can only be kept or replaced.
void GameWorldEngine::setFactionCustomization(const std::string& playerID,
                                              const std::optional<std::string>& factionColorHex,
                                              const std::optional<std::optional<std::string>>& avatarColorHex) {
    PlayerState* player = findPlayer(playerID);
    if (!player) return;
    if (factionColorHex) player->factionColorHex = sanitizedColor(*factionColorHex);
    if (avatarColorHex)
        player->avatarColorHex =
            *avatarColorHex ? std::optional<std::string>(sanitizedColor(**avatarColorHex)) : std::nullopt;
}

} // namespace tessavo
