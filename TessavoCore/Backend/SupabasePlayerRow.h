#pragma once

// Kept free of Qt: the model layer reads these rows without linking the network client.

#include <string>

namespace tessavo {

// One row of the backend table "players".
struct SupabasePlayerRow {
    std::string id;       // the player's identity, the same text as PlayerState::id
    std::string username; // the display name stored for that player

    bool operator==(const SupabasePlayerRow&) const = default;
};

} // namespace tessavo
