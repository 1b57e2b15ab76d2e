/*
 * Translates shard events between the game's RegionShardEvent, the row struct and the backend's
 * JSON. Reading is lenient: decode accepts two spellings of most keys, fills gaps with defaults
 * and flattens payload values to text, while to_json writes the snake_case keys alone. Time and
 * randomness are passed into decode, so its result depends only on its arguments; from_json
 * supplies the system ones.
 */
#include "Backend/SupabaseShardEventRow.h"

#include "Backend/BackendRowCoding.h"
#include "Foundation/Clock.h"
#include "Foundation/Numbers.h"
#include "Foundation/Random.h"

namespace tessavo {

using FlexibleJSONScalar = SupabaseShardEventRow::FlexibleJSONScalar;

FlexibleJSONScalar FlexibleJSONScalar::read(const ParsedJson& json) {
    if (json.is_boolean()) return {json.get<bool>()};
    if (json.is_number()) {
        // Integers are tried first so that whole numbers keep all their digits; a number
        // decodeInt64 refuses is kept as a double instead of failing the row.
        try {
            return {keyed::decodeInt64(json)};
        } catch (const DecodingError&) {
            return {json.get<double>()};
        }
    }
    if (json.is_string()) return {json.get<std::string>()};
    return {Null{}};
}

std::optional<std::string> FlexibleJSONScalar::text() const {
    struct Visitor {
        std::optional<std::string> operator()(const std::string& s) const { return s; }
        std::optional<std::string> operator()(std::int64_t i) const { return std::to_string(i); }
        std::optional<std::string> operator()(double d) const { return formatReal(d); }
        std::optional<std::string> operator()(bool b) const { return b ? "true" : "false"; }
        // No text for null, which lets decode leave the entry out rather than store an empty
        // string.
        std::optional<std::string> operator()(Null) const { return std::nullopt; }
    };
    return std::visit(Visitor{}, value);
}

SupabaseShardEventRow::SupabaseShardEventRow(const RegionShardEvent& event)
    : id(event.id), shardId(event.shardID.description()),
      coordQ(event.affectedCoordinate ? std::optional(event.affectedCoordinate->q) : std::nullopt),
      coordR(event.affectedCoordinate ? std::optional(event.affectedCoordinate->r) : std::nullopt),
      message(event.message), eventType(event.eventType), payload(event.payload), createdAt(event.timestamp) {}

// Only the message is read as required. The shard falls back to "shard:0:0", and the coordinates,
// type and payload may be absent.
SupabaseShardEventRow SupabaseShardEventRow::decode(const ParsedJson& json, Date now, RandomSource& random) {
    using namespace rowcoding;
    SupabaseShardEventRow row;
    const auto id = optional<UUID>(json, {"id"});
    row.id = id ? *id : UUID::generate(random);
    row.shardId = valueOr<std::string>(json, {"shard_id", "shardId"}, "shard:0:0");
    row.coordQ = optional<keyed::GridCoordinate>(json, {"coord_q", "coordQ"});
    row.coordR = optional<keyed::GridCoordinate>(json, {"coord_r", "coordR"});
    row.message = required<std::string>(json, {"message"});
    row.eventType = optional<std::string>(json, {"event_type", "eventType"});
    // Without a payload the row keeps nullopt, while an empty object gives an empty map, so the
    // two stay distinct.
    if (const ParsedJson* payload = keyed::member(json, "payload")) {
        try {
            keyed::requireObject(*payload);
        } catch (const DecodingError& e) {
            // Adds the column to the error, since requireObject is given only the inner value and
            // cannot name it.
            throw e.prefixed("payload");
        }
        std::map<std::string, std::string> texts;
        // Entries without text are skipped: {"turn": 7, "ok": true, "note": null} becomes "turn"
        // -> "7" and "ok" -> "true", with no "note".
        for (auto it = payload->begin(); it != payload->end(); ++it)
            if (auto text = FlexibleJSONScalar::read(it.value()).text()) texts.emplace(it.key(), std::move(*text));
        row.payload = std::move(texts);
    }
    row.createdAt = optionalDate(json, {"created_at", "createdAt"}).value_or(now);
    return row;
}

RegionShardEvent SupabaseShardEventRow::toRegionShardEvent() const {
    RegionShardEvent event;
    event.id = id;
    event.timestamp = createdAt;
    event.shardID = rowcoding::parseShardKey(shardId);
    // Half a coordinate is dropped: a row with coordQ 3 and no coordR gives an event without a
    // place.
    if (coordQ && coordR) event.affectedCoordinate = HexCoordinate{*coordQ, *coordR};
    event.message = message;
    event.eventType = eventType;
    event.payload = payload;
    return event;
}

void to_json(Json& j, const SupabaseShardEventRow& row) {
    j = Json::object();
    keyed::put(j, "id", row.id);
    keyed::put(j, "shard_id", row.shardId);
    keyed::putOptional(j, "coord_q", row.coordQ);
    keyed::putOptional(j, "coord_r", row.coordR);
    keyed::put(j, "message", row.message);
    keyed::putOptional(j, "event_type", row.eventType);
    keyed::putOptional(j, "payload", row.payload);
    j["created_at"] = rowcoding::dateText(row.createdAt);
}

// A row without an id gets a new one on each read, so reading the same JSON twice gives two rows
// that differ. Call decode with a fixed time and source where the result must repeat.
void from_json(const ParsedJson& j, SupabaseShardEventRow& row) {
    row = SupabaseShardEventRow::decode(j, SystemClock().now(), SystemRandomSource::shared());
}

} // namespace tessavo
