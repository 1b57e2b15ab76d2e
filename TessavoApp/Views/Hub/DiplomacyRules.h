#pragma once

// The diplomacy dashboard's rules as plain functions over the world's reads: which factions it lists and in what order,
// what a faction card and the drawers show. The dashboard's presenter holds the state and calls these.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Models/AIFaction.h"
#include "Models/DiplomaticRelation.h"
#include "Models/HexTile.h"
#include "Models/PlayerState.h"
#include "Models/TradeRoute.h"
#include "ViewModels/WorldReads.h"

namespace tessavo::diplomacy {

// The factions met: owners of the local player's discovered tiles, the factions encountered, every relation of
// the local player and every route partner; ids without a player record and the local player left out. When
// that is no one, every other player. Sorted by display name (see displayNameOrder), stable over the id order.
std::vector<PlayerState> discoveredFactions(const WorldReads& world, const PlayerState& localPlayer);

// Plain text order of display names: Unicode code points of the canonically composed forms, case counting
// ("Zed" before "ant"). True when a sorts before b.
bool displayNameOrder(std::string_view a, std::string_view b);

// The archetype badge of a faction, from its id alone: merchant, conqueror and hermit words first, else the
// id's hash picks one of the four.
AIArchetype archetypeFor(const std::string& factionID);
// Index into the four archetypes for a signed hash: |h| mod 4, with |h| taken in unsigned arithmetic so that the
// smallest value has one too (2^63).
std::size_t archetypeIndex(std::int64_t hash);
// A hash of the id that stays the same from one run to the next (FNV-1a, read as a signed value).
std::int64_t factionIDHash(std::string_view factionID);

// Tints are design-system colour names ("sovereignGold") or colour texts ("#E63946").
struct RelationBadge {
    std::string text;
    std::string emoji;
    std::string tint;
};
RelationBadge relationBadge(DiplomaticRelation relation);
// The emoji on a faction's avatar.
std::string avatarEmoji(DiplomaticRelation relation);
// The card's border: a colour name and its opacity.
struct BorderTint {
    std::string tint;
    double opacity = 1;
};
BorderTint cardBorder(DiplomaticRelation relation);
// "🛡️ Shared Border Defense: +<n> base Ally DEF (+Trust) on adjacent tiles" for the three friendly relations.
std::optional<std::string> sharedDefenseLine(DiplomaticRelation relation);

// The overview's trust value: the tier's emoji followed at once by the karma ("⚖️3", "⚠️-30").
std::string trustValue(const PlayerState& player);
// A card's karma chip: "⚖️ Neutral (3)".
std::string karmaChipText(const PlayerState& player);

// The first route, in list order, whose partner is the faction, whoever owns it.
std::optional<TradeRoute> firstRouteWithPartner(const WorldReads& world, const std::string& factionID);
// A card's route chip: "Trade +<yield>/turn" for a route without goods, else its schedule.
std::string routeChipText(const TradeRoute& route);

// The reserve HX drawer's bounds for one recipient.
struct HXTransferBounds {
    std::int64_t ownBalance = 0;
    std::int64_t capacity = 0;
    std::int64_t headroom = 0;
    std::int64_t largestAmount = 1;
    // The amount shown and sent: the chosen count within 1 ... largestAmount.
    std::int64_t amount = 1;
};
HXTransferBounds hxTransferBounds(std::int64_t ownBalance, std::int64_t recipientCapacity,
                                  std::int64_t recipientBalance, std::int64_t chosenCount);
// The quick amounts of the drawer, in order.
inline constexpr std::int64_t quickHXAmounts[] = {1, 3, 5, 10};

// A tile card's title: the structure's name, else the biome's short name.
std::string tileCardTitle(const HexTile& tile);

} // namespace tessavo::diplomacy
