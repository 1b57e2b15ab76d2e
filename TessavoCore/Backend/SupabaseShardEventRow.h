#pragma once

#include "Foundation/Date.h"
#include "Foundation/Json.h"
#include "Foundation/UUID.h"
#include "Models/RegionShardEvent.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace tessavo {

class RandomSource;

// One row of the backend table "shard_events".
struct SupabaseShardEventRow {
    // One value of a payload as the backend may send it; turned into text for the row.
    struct FlexibleJSONScalar {
        struct Null {
            bool operator==(const Null&) const = default;
        };
        std::variant<std::string, std::int64_t, double, bool, Null> value = Null{};

        // null, then Boolean, integer, real and text; a nested object or array reads as null.
        static FlexibleJSONScalar read(const ParsedJson& json);
        // None for null; "true"/"false"; decimal digits; the shortest text that reads back the same real.
        std::optional<std::string> text() const;

        bool operator==(const FlexibleJSONScalar&) const = default;
    };

    UUID id;
    std::string shardId = "shard:0:0";
    std::optional<std::int64_t> coordQ;
    std::optional<std::int64_t> coordR;
    std::string message;
    std::optional<std::string> eventType;
    std::optional<std::map<std::string, std::string>> payload;
    Date createdAt;

    SupabaseShardEventRow() = default;
    explicit SupabaseShardEventRow(const RegionShardEvent& event);

    // Reads a row; a missing id becomes a fresh one from `random`, a missing time `now`.
    static SupabaseShardEventRow decode(const ParsedJson& json, Date now, RandomSource& random);

    // The shard comes from shardId ((0, 0) when it names none); the coordinate only with both columns.
    RegionShardEvent toRegionShardEvent() const;

    bool operator==(const SupabaseShardEventRow&) const = default;
};

void to_json(Json& j, const SupabaseShardEventRow& row);
// With the system clock and random source for the missing id and time.
void from_json(const ParsedJson& j, SupabaseShardEventRow& row);

} // namespace tessavo
