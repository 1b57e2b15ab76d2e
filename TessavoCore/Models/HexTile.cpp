/*
 * Derives a tile's combat, capacity, yield and display values from its stored fields, and converts
 * tiles and their ownership to and from JSON. The derived values are worked out on each call, so
 * nothing needs refreshing after a field changes. Tiles are filled by two routes with different
 * rules: the constructor limits both structureTier and walkProgress, while from_json() supplies
 * defaults for absent fields, ties the tier to the structure and keeps walkProgress as stored.
 */
#include "Models/HexTile.h"

#include "Foundation/Keyed.h"
#include "Foundation/Numbers.h"

#include <algorithm>
#include <array>

namespace tessavo {

std::optional<std::string> TileOwnership::ownerID() const {
    if (const auto* owned = std::get_if<Owned>(&value)) return owned->playerID;
    return std::nullopt;
}

void to_json(Json& j, const TileOwnership& ownership) {
    if (const auto owner = ownership.ownerID()) {
        Json payload = Json::object();
        payload["playerID"] = *owner;
        j = keyed::caseObject("owned", std::move(payload));
    } else {
        j = keyed::caseObject("wild");
    }
}

void from_json(const ParsedJson& j, TileOwnership& ownership) {
    static constexpr std::array<std::string_view, 2> names{"owned", "wild"};
    const auto [name, payload] = keyed::singleCaseKey(j, names);
    // An error in the payload is rethrown with the case name in front, so that its path starts at
    // the ownership value and not inside the payload. The object check applies to both cases, wild
    // included.
    try {
        keyed::requireObject(*payload);
        if (name == "owned")
            ownership = TileOwnership::owned(keyed::required<std::string>(*payload, "playerID"));
        else
            ownership = TileOwnership::wild();
    } catch (const DecodingError& e) {
        throw e.prefixed(name);
    }
}

HexTile::HexTile(HexCoordinate coordinate, TileOwnership ownership, TerrainBiome biome,
                 ResourceBundle naturalResources, std::optional<std::int64_t> hx, std::int64_t attackLevel,
                 std::int64_t defenseLevel, std::optional<RegionalImprovement> improvement,
                 std::int64_t structureTier, bool isHomeBase, std::set<std::string> discoveredByPlayerIDs,
                 std::int64_t starterShieldTurns, double walkProgress, bool isUnderSiege,
                 std::int64_t lastTendedTurn, std::int64_t turnsNeglected, std::optional<LandmarkInfo> landmark,
                 std::optional<TileTrapState> trap, std::optional<std::string> siphonPreferredDirection)
    : coordinate(coordinate), ownership(std::move(ownership)), biome(biome),
      naturalResources(std::move(naturalResources)), attackLevel(attackLevel), defenseLevel(defenseLevel),
      improvement(improvement), structureTier(clampValue<std::int64_t>(structureTier, 1, 3)),
      isHomeBase(isHomeBase), discoveredByPlayerIDs(std::move(discoveredByPlayerIDs)),
      starterShieldTurns(starterShieldTurns), walkProgress(clampValue(walkProgress, 0.0, 1.0)),
      isUnderSiege(isUnderSiege), lastTendedTurn(lastTendedTurn), turnsNeglected(turnsNeglected),
      landmark(std::move(landmark)), trap(std::move(trap)),
      siphonPreferredDirection(std::move(siphonPreferredDirection)) {
    // Needs this-> because the parameters hide the members and the ownership parameter has already
    // been moved from. A given hx is taken unchanged, so a wild tile built with 5 keeps 5.
    this->hx = hx.value_or(this->ownership.isWild() ? 0 : 1);
}

// One HX stays behind to hold the tile: hx 5 leaves 4 to attack with, hx 1 leaves none.
std::int64_t HexTile::availableAttackHX() const {
    if (ownership.isWild()) return 0;
    return std::max<std::int64_t>(hx - 1, 0);
}

// A siege costs one point but never takes the result below 1: hx 3 with defenseLevel 2 gives 5, or
// 4 under siege. Outside a siege the sum is returned without a floor.
std::int64_t HexTile::effectiveDefense() const {
    const auto defense = hx + defenseLevel;
    return isUnderSiege ? std::max<std::int64_t>(defense - 1, 1) : defense;
}

namespace {

// The HX a structure of this tier adds to a tile's ceiling.
std::int64_t capacityBonusOfTier(std::int64_t tier) {
    // Tiers below 1 count as 1 and tiers above 3 as 3, since the static maxTileHXCapacity()
    // accepts any number.
    if (tier <= 1) return 0;
    return tier == 2 ? 2 : 5;
}

} // namespace

std::int64_t HexTile::structureHXCapacityBonus() const { return capacityBonusOfTier(structureTier); }

// Gives 10, 12 and 15 for tiers 1, 2 and 3.
std::int64_t HexTile::maxTileHXCapacity(std::int64_t forTier) { return defaultMaxHX + capacityBonusOfTier(forTier); }

// An owned tile gives at least 1 even when its hx is 0, so only wild tiles give 0.
std::int64_t HexTile::heightMultiplier() const {
    if (ownership.isWild()) return 0;
    return std::max<std::int64_t>(hx, 1);
}

// A siege stops the landmark bonus along with the base point. An owned, unbesieged tile whose
// landmark gives 2 yields 3.
std::int64_t HexTile::turnHXYield() const {
    if (ownership.isWild() || isUnderSiege) return 0;
    return 1 + (landmark ? landmark->turnHXBonus : 0);
}

// The -1 in the text mirrors the point effectiveDefense() takes off; the two have to be changed
// together.
std::optional<std::string> HexTile::siegeBadgeText() const {
    if (!isUnderSiege) return std::nullopt;
    return "⚠️ Under Siege (-1 DEF, Severed Supply)";
}

// Appears from the sixth neglected turn on, as set by neglectThresholdTurns. The loss it mentions
// is text only; this method changes no hx.
std::optional<std::string> HexTile::neglectBadgeText() const {
    if (!isNeglected()) return std::nullopt;
    return "⏳ Neglected (Weathering -1 HX/turn)";
}

// The order of the tests is the order of precedence: a landmark hides a home base, and a home base
// hides the structure built on it. Ownership only matters when none of the three applies.
std::string HexTile::displayTitle() const {
    if (landmark) return std::string(icon(landmark->category)) + " " + landmark->name;
    if (isHomeBase)
        return std::string(starterShieldTurns <= 0 ? "Home Base (" : "Shielded Home (") +
               std::string(shortName(biome)) + ")";
    if (improvement) {
        std::string title(displayName(*improvement));
        // Tier 1 is left unsaid, so a suffix appears only for upgraded structures.
        if (structureTier >= 2) title += " (Tier " + std::to_string(structureTier) + ")";
        return title;
    }
    if (!ownership.isWild()) return std::string(shortName(biome)) + " Territory";
    return "Wild " + std::string(shortName(biome));
}

// A given limit replaces the tile's own capacity and is not combined with it: at tier 2 with hx 12
// the tile is full by default, but not with a limit of 15.
bool HexTile::isAtMaxCapacity(std::optional<std::int64_t> limit) const {
    return hx >= limit.value_or(maxTileHXCapacity());
}

// A tile already over the limit has no room rather than negative room: hx 14 against 12 gives 0.
std::int64_t HexTile::remainingCapacity(std::optional<std::int64_t> limit) const {
    return std::max<std::int64_t>(limit.value_or(maxTileHXCapacity()) - hx, 0);
}

// The caller decides what counts as allied; only the arming player is checked here.
bool HexTile::hasVisibleTrap(const std::string& forViewerID, bool isAllied) const {
    if (!trap) return false;
    if (trap->armedByPlayerID == forViewerID) return true;
    return isAllied;
}

// The keys must match those read by from_json(); renaming one here alone would make stored tiles
// lose the field or fail to decode.
void to_json(Json& j, const HexTile& tile) {
    j = Json::object();
    keyed::put(j, "coordinate", tile.coordinate);
    keyed::put(j, "ownership", tile.ownership);
    keyed::put(j, "biome", tile.biome);
    keyed::put(j, "naturalResources", tile.naturalResources);
    keyed::put(j, "hx", tile.hx);
    keyed::put(j, "attackLevel", tile.attackLevel);
    keyed::put(j, "defenseLevel", tile.defenseLevel);
    keyed::putOptional(j, "improvement", tile.improvement);
    keyed::put(j, "structureTier", tile.structureTier);
    keyed::put(j, "isHomeBase", tile.isHomeBase);
    keyed::put(j, "discoveredByPlayerIDs", tile.discoveredByPlayerIDs);
    keyed::put(j, "starterShieldTurns", tile.starterShieldTurns);
    keyed::put(j, "walkProgress", tile.walkProgress);
    keyed::put(j, "isUnderSiege", tile.isUnderSiege);
    keyed::put(j, "lastTendedTurn", tile.lastTendedTurn);
    keyed::put(j, "turnsNeglected", tile.turnsNeglected);
    keyed::putOptional(j, "landmark", tile.landmark);
    keyed::putOptional(j, "trap", tile.trap);
    keyed::putOptional(j, "siphonPreferredDirection", tile.siphonPreferredDirection);
}

// Every field is assigned, so a reused tile keeps nothing from before. They are assigned one at a
// time, so an exception midway leaves the tile partly overwritten.
void from_json(const ParsedJson& j, HexTile& tile) {
    tile.coordinate = keyed::required<HexCoordinate>(j, "coordinate");
    // Has to be decoded before walkProgress, whose default depends on whether the tile is wild.
    tile.ownership = keyed::required<TileOwnership>(j, "ownership");
    tile.biome = keyed::required<TerrainBiome>(j, "biome");
    tile.naturalResources = keyed::required<ResourceBundle>(j, "naturalResources");
    tile.hx = keyed::required<std::int64_t>(j, "hx");
    tile.attackLevel = keyed::valueOr<std::int64_t>(j, "attackLevel", 0);
    tile.defenseLevel = keyed::valueOr<std::int64_t>(j, "defenseLevel", 0);
    // Older structure names map onto today's; a retired or unknown one leaves the tile without a structure.
    const auto improvementName = keyed::optional<std::string>(j, "improvement");
    tile.improvement = improvementName ? fromLegacyRawValue(*improvementName) : std::nullopt;
    const auto storedTier = keyed::valueOr<keyed::AnyInteger>(j, "structureTier", 1);
    // Relies on improvement being settled first. A stored tier 3 whose structure name was not
    // recognised becomes 1, which brings the capacity from 15 down to 10; a stored 7 under a known
    // structure becomes 3.
    tile.structureTier = HexTile::storedStructureTier(tile.improvement.has_value(), storedTier);
    tile.isHomeBase = keyed::valueOr<bool>(j, "isHomeBase", false);
    tile.discoveredByPlayerIDs = keyed::valueOr<std::set<std::string>>(j, "discoveredByPlayerIDs", {});
    tile.starterShieldTurns = keyed::valueOr<std::int64_t>(j, "starterShieldTurns", 0);
    // Tiles saved before walking existed count as walked when owned.
    tile.walkProgress = keyed::valueOr<double>(j, "walkProgress", tile.ownership.isWild() ? 0.0 : 1.0);
    tile.isUnderSiege = keyed::valueOr<bool>(j, "isUnderSiege", false);
    tile.lastTendedTurn = keyed::valueOr<std::int64_t>(j, "lastTendedTurn", 0);
    tile.turnsNeglected = keyed::valueOr<std::int64_t>(j, "turnsNeglected", 0);
    tile.landmark = keyed::optional<LandmarkInfo>(j, "landmark");
    tile.trap = keyed::optional<TileTrapState>(j, "trap");
    tile.siphonPreferredDirection = keyed::optional<std::string>(j, "siphonPreferredDirection");
}

} // namespace tessavo
