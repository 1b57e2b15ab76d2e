#pragma once

// The two other forms of the backend table "players": the read of identifiers and names for the display-name
// check, and the write of one player's row.

#include "Foundation/Json.h"
#include "Models/HexCoordinate.h"
#include "Models/ResourceBundle.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tessavo {

// The two columns the display-name check selects; both required.
struct SupabasePlayerNameRow {
    std::string id;
    std::string username;
    bool operator==(const SupabasePlayerNameRow&) const = default;
};
void from_json(const ParsedJson& j, SupabasePlayerNameRow& row);

// One player's row as the client writes it. Resources, the home coordinate, the Game Center identifier and the
// karma are optional: the hosted backend keeps what it has for those left out.
struct SupabasePlayerUpsert {
    std::string id;
    std::string username;
    std::optional<std::string> gameCenterId;
    std::string factionName;
    std::string colorHex;
    std::int64_t reserveHX = 0;
    std::optional<ResourceBundle> resources;
    std::optional<HexCoordinate> homeCoordinate;
    bool isPrivacySafe = false;
    bool clearHomeCoordinate = false;  // wins over homeCoordinate
    std::optional<std::int64_t> diplomacyKarma;
};

} // namespace tessavo
