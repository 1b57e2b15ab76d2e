#pragma once

#include "Foundation/Json.h"
#include "Models/ResourceType.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>

namespace tessavo {

// The entries of a bundle, ascending by resource type, held inline: every tile carries a bundle, and a heap
// node per entry made copying a tile several times dearer. It reads like the std::map it stands for; entries
// change only through operator[], erase and clear, so iteration is read-only.
class ResourceAmounts {
public:
    using key_type = ResourceType;
    using mapped_type = std::int64_t;
    using value_type = std::pair<ResourceType, std::int64_t>;
    using size_type = std::size_t;
    using const_iterator = const value_type*;
    using iterator = const_iterator;

    ResourceAmounts() = default;
    // Like a map built from the same entries: of two entries with one type, the first counts.
    ResourceAmounts(std::initializer_list<value_type> entries);
    ResourceAmounts(const std::map<ResourceType, std::int64_t>& entries);

    const_iterator begin() const { return entries_.data(); }
    const_iterator end() const { return entries_.data() + size_; }
    size_type size() const { return size_; }
    bool empty() const { return size_ == 0; }

    const_iterator find(ResourceType type) const;
    size_type count(ResourceType type) const { return find(type) != end() ? 1 : 0; }
    bool contains(ResourceType type) const { return find(type) != end(); }
    // Throws std::out_of_range without an entry.
    std::int64_t at(ResourceType type) const;
    // The entry's amount, added as 0 when there is none.
    std::int64_t& operator[](ResourceType type);
    size_type erase(ResourceType type);
    void clear() { size_ = 0; }

    bool operator==(const ResourceAmounts& other) const;
    friend bool operator==(const ResourceAmounts& amounts, const std::map<ResourceType, std::int64_t>& map);

private:
    std::array<value_type, EnumTraits<ResourceType>::cases.size()> entries_{};
    std::uint8_t size_ = 0;
};

// An amount of each resource. Entries normally exist only with a positive amount; the map constructor and
// direct assignment of `amounts` may leave other entries, which every total, test and text ignores.
struct ResourceBundle {
    ResourceAmounts amounts;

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
void from_json(const ParsedJson& j, ResourceBundle& bundle);

} // namespace tessavo
