/*
 * Supplies the display emoji and the symbol name of each resource type as views of string
 * literals, with an empty view for values outside the enum.
 */
#include "Models/ResourceType.h"

namespace tessavo {

std::string_view emoji(ResourceType type) {
    switch (type) {
    case ResourceType::wood: return "🪵";
    case ResourceType::water: return "💧";
    case ResourceType::stone: return "🪨";
    }
    return {};
}

std::string_view symbolName(ResourceType type) {
    switch (type) {
    case ResourceType::wood: return "tree.fill";
    case ResourceType::water: return "drop.fill";
    case ResourceType::stone: return "mountain.2.fill";
    }
    return {};
}

} // namespace tessavo
