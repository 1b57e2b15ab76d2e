/*
 * Keeps amounts per resource in a small sorted array and builds the bundle's arithmetic, text and
 * JSON on it. Lookups scan the array, and insertion and removal shift entries so that it stays
 * ascending without gaps. Bundle changes go through set, which drops amounts of 0 or less, whereas
 * the map constructor and direct writes can leave such entries. Reading accepts two stored
 * layouts, chosen by whether the object has an "amounts" member.
 */
#include "Models/ResourceBundle.h"

#include "Foundation/Keyed.h"
#include "Foundation/Numbers.h"
#include "Foundation/Text.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace tessavo {

// Amounts come from stored worlds and backend rows: sums saturate rather than overflow.

ResourceAmounts::ResourceAmounts(std::initializer_list<value_type> entries) {
    // Assignment alone would let the last duplicate win: wood 2 followed by wood 5 must keep 2.
    for (const auto& [type, amount] : entries)
        if (!contains(type)) (*this)[type] = amount;
}

ResourceAmounts::ResourceAmounts(const std::map<ResourceType, std::int64_t>& entries) {
    for (const auto& [type, amount] : entries) (*this)[type] = amount;
}

ResourceAmounts::const_iterator ResourceAmounts::find(ResourceType type) const {
    for (auto it = begin(); it != end(); ++it)
        if (it->first == type) return it;
    return end();
}

std::int64_t ResourceAmounts::at(ResourceType type) const {
    const auto it = find(type);
    if (it == end()) throw std::out_of_range("no amount of " + std::string(rawValue(type)));
    return it->second;
}

// Finds the slot where the type belongs and opens it if needed. With the first and third types
// held, adding the second stops at i = 1, moves the third to slot 2 and raises the size to 3. A
// later insertion or erase can shift entries, so the returned reference should not be kept.
std::int64_t& ResourceAmounts::operator[](ResourceType type) {
    std::size_t i = 0;
    while (i < size_ && entries_[i].first < type) ++i;
    if (i < size_ && entries_[i].first == type) return entries_[i].second;
    // The array has one slot per listed resource type; this stops a write past its end.
    if (size_ == entries_.size()) throw std::out_of_range("not a resource type");
    // Runs from the back so that each entry is copied before its slot is overwritten.
    for (std::size_t j = size_; j > i; --j) entries_[j] = entries_[j - 1];
    entries_[i] = {type, 0};
    ++size_;
    return entries_[i].second;
}

ResourceAmounts::size_type ResourceAmounts::erase(ResourceType type) {
    const auto it = find(type);
    if (it == end()) return 0;
    // Closes the gap by moving later entries down one. For the last entry nothing moves, and its
    // old value stays in the array beyond the new size.
    for (auto i = static_cast<std::size_t>(it - begin()); i + 1 < size_; ++i) entries_[i] = entries_[i + 1];
    --size_;
    return 1;
}

bool ResourceAmounts::operator==(const ResourceAmounts& other) const {
    // Compares the live range, because slots past the size may hold leftovers of erased entries.
    return std::equal(begin(), end(), other.begin(), other.end());
}

bool operator==(const ResourceAmounts& amounts, const std::map<ResourceType, std::int64_t>& map) {
    // Both sides ascend by type, so comparing pair by pair is enough, and differing lengths count
    // as unequal. The map's keys are const, so the pair types differ and the parts are compared
    // one by one.
    return std::equal(amounts.begin(), amounts.end(), map.begin(), map.end(),
                      [](const auto& a, const auto& b) { return a.first == b.first && a.second == b.second; });
}

ResourceBundle::ResourceBundle(const std::map<ResourceType, std::int64_t>& amounts) {
    for (const auto& [type, amount] : amounts)
        if (amount != 0) this->amounts[type] = amount;
}

ResourceBundle::ResourceBundle(std::int64_t wood, std::int64_t stone, std::int64_t water) {
    set(ResourceType::wood, wood);
    set(ResourceType::stone, stone);
    set(ResourceType::water, water);
}

const ResourceBundle& ResourceBundle::zero() {
    static const ResourceBundle empty;
    return empty;
}

// Unlike amounts[type], this lookup never inserts an entry.
std::int64_t ResourceBundle::operator[](ResourceType type) const {
    const auto it = amounts.find(type);
    return it == amounts.end() ? 0 : it->second;
}

void ResourceBundle::set(ResourceType type, std::int64_t amount) {
    if (amount > 0)
        amounts[type] = amount;
    else
        amounts.erase(type);
}

std::int64_t ResourceBundle::totalCount() const {
    std::int64_t total = 0;
    // Negative entries are skipped rather than deducted: 5 and -3 total 5.
    for (const auto& [type, amount] : amounts)
        if (amount > 0) total = saturatingAdd(total, amount);
    return total;
}

bool ResourceBundle::isEmpty() const {
    for (const auto& [type, amount] : amounts)
        if (amount > 0) return false;
    return true;
}

std::string ResourceBundle::summaryText() const {
    std::string out;
    for (const auto type : allCases<ResourceType>()) {
        const auto amount = (*this)[type];
        if (amount <= 0) continue;
        if (!out.empty()) out += ' ';
        out += emoji(type);
        out += std::to_string(amount);
    }
    return out.empty() ? "None" : out;
}

bool ResourceBundle::canAfford(const ResourceBundle& cost) const {
    // A type the cost needs but this bundle lacks reads as 0 and fails the test.
    for (const auto& [type, amount] : cost.amounts)
        if (amount > 0 && (*this)[type] < amount) return false;
    return true;
}

void ResourceBundle::add(const ResourceBundle& other) {
    // A negative amount already held counts in the sum: -3 plus 5 stores 2, while -3 plus 2
    // removes the entry.
    for (const auto& [type, amount] : other.amounts)
        if (amount > 0) set(type, saturatingAdd((*this)[type], amount));
}

void ResourceBundle::subtract(const ResourceBundle& other) {
    // Taking 5 from 3 gives -2, which set turns into a removal.
    for (const auto& [type, amount] : other.amounts)
        if (amount > 0) set(type, saturatingSub((*this)[type], amount));
}

void to_json(Json& j, const ResourceBundle& bundle) {
    Json amounts = Json::object();
    // Entries below 1 are not written, so a bundle holding one compares unequal to its own copy
    // read back.
    for (const auto& [type, amount] : bundle.amounts)
        if (amount >= 1) amounts[std::string(rawValue(type))] = amount;
    j = Json::object();
    j["amounts"] = std::move(amounts);
}

void from_json(const ParsedJson& j, ResourceBundle& bundle) {
    keyed::requireObject(j);
    // Clears earlier amounts first, so types missing from the JSON do not survive from the old
    // value.
    bundle = ResourceBundle();
    if (j.contains("amounts")) {
        // Nested layout, as written: exact resource names, and a bad amount fails the bundle.
        const ParsedJson& amounts = j.at("amounts");
        try {
            keyed::requireObject(amounts);
        } catch (const DecodingError& e) {
            // Adds the member name, so the error points at "amounts" rather than at the bundle
            // itself.
            throw e.prefixed("amounts");
        }
        for (auto it = amounts.begin(); it != amounts.end(); ++it) {
            const auto type = fromRawValue<ResourceType>(it.key());
            // An unknown name is passed over before its value is looked at, so even a malformed
            // value there does no harm.
            if (!type) continue;
            // Amounts below 1 are dropped whatever their size.
            const std::string key = "amounts." + it.key();
            const std::int64_t amount = keyed::decodeMember<keyed::AnyInteger>(it.value(), key);
            if (amount >= 1) bundle.amounts[*type] = keyed::withinIntegerLimit(amount, key);
        }
        // Resource names beside "amounts" are ignored, even when that object is empty.
        return;
    }
    // Flat layout of older saves: names in any letter case, and a bad amount is only skipped.
    for (auto it = j.begin(); it != j.end(); ++it) {
        for (const auto type : allCases<ResourceType>()) {
            if (!text::caseInsensitiveEquals(it.key(), rawValue(type))) continue;
            try {
                const auto amount = keyed::decodeValue<std::int64_t>(it.value());
                // If two spellings such as "Wood" and "WOOD" occur, the positive amount met later
                // replaces the earlier one; a later 0 does not.
                if (amount >= 1) bundle.amounts[type] = amount;
            } catch (const DecodingError&) {
            }
        }
    }
}

} // namespace tessavo
