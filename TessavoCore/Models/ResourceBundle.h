#pragma once

#include "Foundation/Json.h"
#include "Models/ResourceType.h"

#include <cstdint>
#include <map>
#include <string>

namespace tessavo {

// An amount of each resource. Entries normally exist only with a positive amount; the map constructor and
// direct assignment of `amounts` may leave other entries, which every total, test and text ignores.
struct ResourceBundle {
    std::map<ResourceType, std::int64_t> amounts;

    ResourceBundle() = default;
    // Keeps every entry that is not zero (negative ones included).
    explicit ResourceBundle(const std::map<ResourceType, std::int64_t>& amounts);
    // One entry per positive amount. Note the parameter order: wood, stone, water.
    ResourceBundle(std::int64_t wood, std::int64_t stone, std::int64_t water);

    // The shared bundle without entries.
    static const ResourceBundle& zero();

    // The stored amount (a negative one included), 0 without an entry.
    std::int64_t operator[](ResourceType type) const;
    // Stores a positive amount; 0 or less removes the entry.
    void set(ResourceType type, std::int64_t amount);

    std::int64_t totalCount() const;
    bool isEmpty() const;
    // "🪵3 🪨12" in the order wood, water, stone; "None" without a positive amount.
    std::string summaryText() const;
    bool canAfford(const ResourceBundle& cost) const;

    void add(const ResourceBundle& other);
    // Floors at zero: no debt is recorded. Callers that must refuse a shortfall test canAfford first.
    void subtract(const ResourceBundle& other);

    bool operator==(const ResourceBundle&) const = default;
};

void to_json(Json& j, const ResourceBundle& bundle);
void from_json(const Json& j, ResourceBundle& bundle);

} // namespace tessavo
