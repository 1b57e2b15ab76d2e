/*
 * Works out what the diplomacy dashboard shows: the factions listed and their order, and each
 * card's badge, tints, chips, defence line and HX amounts. These are free functions that keep no
 * state between calls and return values of their own, so nothing handed back points into the
 * world's reads. discoveredFactions() gathers ids first, turns them into player records, then
 * sorts by the same composed key that displayNameOrder() compares. archetypeFor() tries words in
 * the id and falls back on factionIDHash() and archetypeIndex().
 */
#include "Views/Hub/DiplomacyRules.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <set>

#include "Foundation/Text.h"
#include "Models/DiplomacyKarmaTier.h"
#include "Models/RegionalImprovement.h"
#include "Models/TerrainBiome.h"
#include "ViewModels/ViewModelShared.h"

namespace tessavo::diplomacy {

namespace {

// Normalising to form C makes an "é" typed as one code point equal to an "e" followed by a
// combining accent. Going on to UCS-4 matters for characters above U+FFFF: in UTF-16 their
// surrogates (from 0xD800) would sort before U+FF21, though the code point is larger.
std::u32string composedCodePoints(std::string_view text) {
    const QString composed =
        QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).normalized(QString::NormalizationForm_C);
    const auto ucs4 = composed.toUcs4();
    return std::u32string(ucs4.begin(), ucs4.end());
}

} // namespace

// Keep this comparison in step with the sort in discoveredFactions(), which uses the same key
// without calling this function.
bool displayNameOrder(std::string_view a, std::string_view b) { return composedCodePoints(a) < composedCodePoints(b); }

std::vector<PlayerState> discoveredFactions(const WorldReads& world, const PlayerState& localPlayer) {
    // An ordered set: factions of equal names keep one order from run to run.
    std::set<std::string> ids;
    const auto& tiles = world.tiles();
    for (const auto& coordinate : localPlayer.discoveredCoordinates) {
        // A discovered coordinate may have no tile in the world, and a tile may have no owner;
        // both are passed over.
        const auto found = tiles.find(coordinate);
        if (found == tiles.end()) continue;
        if (const auto owner = found->second.ownership.ownerID(); owner && *owner != localID) ids.insert(*owner);
    }
    ids.insert(world.encounteredFactionIDs().begin(), world.encounteredFactionIDs().end());
    for (const auto& [id, relation] : world.diplomaticRelations()) ids.insert(id);
    for (const auto& route : world.tradeRoutes()) ids.insert(route.partnerFactionId);

    std::vector<PlayerState> factions;
    for (const auto& id : ids) {
        // The tile loop already left the local player out, but the encounters, relations and
        // routes are inserted unfiltered, so the check is needed again here.
        if (id == localID) continue;
        if (const auto* player = world.player(id)) factions.push_back(*player);
    }
    // This also applies when ids were found but none of them has a player record.
    if (factions.empty()) {
        for (const auto& [id, player] : world.players())
            if (id != localID) factions.push_back(player);
    }
    // Each name is composed once, not once per comparison.
    std::vector<std::pair<std::u32string, PlayerState>> keyed;
    keyed.reserve(factions.size());
    // The name is read before the record is moved: std::move is only a cast, and the move itself
    // happens inside emplace_back, once both arguments are evaluated.
    for (auto& faction : factions) keyed.emplace_back(composedCodePoints(faction.displayName), std::move(faction));
    // Only the keys are compared, so equal names stay in the order in which they were gathered.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<PlayerState> sorted;
    sorted.reserve(keyed.size());
    for (auto& entry : keyed) sorted.push_back(std::move(entry.second));
    return sorted;
}

std::int64_t factionIDHash(std::string_view factionID) {
    std::uint64_t hash = 14695981039346656037ull;
    // The bytes must be unsigned. A signed char of 0x80 or more would be sign-extended and flip
    // the upper bits of the hash too, giving another result for non-ASCII ids.
    for (const unsigned char byte : factionID) {
        hash ^= byte;
        hash *= 1099511628211ull;
    }
    return static_cast<std::int64_t>(hash);
}

std::size_t archetypeIndex(std::int64_t hash) {
    // Negating in unsigned arithmetic: defined for every value, and the smallest one's magnitude is 2^63.
    const std::uint64_t bits = static_cast<std::uint64_t>(hash);
    // A hash of -5 has magnitude 5 and gives index 1, as +5 does; the smallest value gives 2^63
    // mod 4 = 0.
    const std::uint64_t magnitude = hash < 0 ? std::uint64_t{0} - bits : bits;
    return static_cast<std::size_t>(magnitude % 4);
}

AIArchetype archetypeFor(const std::string& factionID) {
    const std::string lower = text::lowercased(factionID);
    const auto containsAny = [&](std::initializer_list<std::string_view> words) {
        return std::any_of(words.begin(), words.end(),
                           [&](std::string_view word) { return lower.find(word) != std::string::npos; });
    };
    // The order decides when an id holds words of two groups: "crimson-trade" is a merchant, since
    // this test comes first. Words match anywhere in the id, whatever their case.
    if (containsAny({"merchant", "trade", "barony"})) return AIArchetype::pragmaticMerchant;
    if (containsAny({"conquer", "crimson", "raider"})) return AIArchetype::ambitiousConqueror;
    if (containsAny({"hermit", "guard", "citadel"})) return AIArchetype::defensiveHermit;
    // The hash takes the id as written, not the lowercased copy, so ids differing only in case may
    // get different archetypes. Reordering the enum's cases would change the badges of the
    // factions that end up here.
    return EnumTraits<AIArchetype>::cases[archetypeIndex(factionIDHash(factionID))].first;
}

RelationBadge relationBadge(DiplomaticRelation relation) {
    RelationBadge badge{text::uppercased(displayName(relation)), std::string(badgeEmoji(relation)), {}};
    // There is no default: a relation added to the enum keeps an empty tint until it gets a case
    // here.
    switch (relation) {
    case DiplomaticRelation::neutral: badge.tint = "sovereignGold"; break;
    case DiplomaticRelation::hostile: badge.tint = "hostileCrimson"; break;
    case DiplomaticRelation::pact:
    case DiplomaticRelation::tradePartner: badge.tint = "diplomaticTeal"; break;
    case DiplomaticRelation::coalitionAlly: badge.tint = "electricCyanText"; break;
    }
    return badge;
}

std::string avatarEmoji(DiplomaticRelation relation) {
    switch (relation) {
    case DiplomaticRelation::neutral: return "⚖️";
    case DiplomaticRelation::hostile: return "⚔️";
    default: return "🛡️";
    }
}

BorderTint cardBorder(DiplomaticRelation relation) {
    switch (relation) {
    case DiplomaticRelation::neutral: return {"subtleBorder", 1};
    case DiplomaticRelation::hostile: return {"hostileCrimson", 0.45};
    case DiplomaticRelation::pact:
    case DiplomaticRelation::tradePartner: return {"diplomaticTeal", 0.45};
    case DiplomaticRelation::coalitionAlly: return {"electricCyan", 0.45};
    }
    return {"subtleBorder", 1};
}

std::optional<std::string> sharedDefenseLine(DiplomaticRelation relation) {
    int bonus = 0;
    switch (relation) {
    case DiplomaticRelation::pact: bonus = 1; break;
    case DiplomaticRelation::tradePartner: bonus = 2; break;
    case DiplomaticRelation::coalitionAlly: bonus = 3; break;
    // Neutral and hostile relations have no line at all, rather than one with +0.
    default: return std::nullopt;
    }
    return "🛡️ Shared Border Defense: +" + std::to_string(bonus) + " base Ally DEF (+Trust) on adjacent tiles";
}

std::string trustValue(const PlayerState& player) {
    return std::string(badgeEmoji(player.diplomacyKarmaTier())) + std::to_string(player.diplomacyKarma);
}

std::string karmaChipText(const PlayerState& player) {
    const auto tier = player.diplomacyKarmaTier();
    return std::string(badgeEmoji(tier)) + " " + std::string(displayName(tier)) + " (" +
           std::to_string(player.diplomacyKarma) + ")";
}

std::optional<TradeRoute> firstRouteWithPartner(const WorldReads& world, const std::string& factionID) {
    // The route is returned as a copy, so it stays valid when the world's list changes.
    for (const auto& route : world.tradeRoutes())
        if (route.partnerFactionId == factionID) return route;
    return std::nullopt;
}

std::string routeChipText(const TradeRoute& route) {
    // Both sides must be empty. A route with goods on one side only still shows its schedule.
    if (route.offeredResources.isEmpty() && route.requestedResources.isEmpty())
        return "Trade +" + std::to_string(route.yieldBonus) + "/turn";
    return route.scheduleSummaryText();
}

HXTransferBounds hxTransferBounds(std::int64_t ownBalance, std::int64_t recipientCapacity,
                                  std::int64_t recipientBalance, std::int64_t chosenCount) {
    HXTransferBounds bounds;
    bounds.ownBalance = ownBalance;
    bounds.capacity = recipientCapacity;
    // A recipient already above capacity gets a headroom of 0, not a negative one.
    bounds.headroom = std::max<std::int64_t>(0, recipientCapacity - recipientBalance);
    // With 20 owned, capacity 10 and a recipient balance of 7, headroom and largestAmount are 3,
    // so a chosen 5 becomes 3. The floor of 1 keeps the range 1 ... largestAmount from being
    // empty, so a headroom of 0 still gives an amount of 1; read headroom and ownBalance to learn
    // whether anything fits.
    bounds.largestAmount = std::max<std::int64_t>(1, std::min(bounds.headroom, ownBalance));
    bounds.amount = std::min(bounds.largestAmount, std::max<std::int64_t>(1, chosenCount));
    return bounds;
}

std::string tileCardTitle(const HexTile& tile) {
    if (tile.improvement) return std::string(rawValue(*tile.improvement));
    return std::string(shortName(tile.biome));
}

} // namespace tessavo::diplomacy
