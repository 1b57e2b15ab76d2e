/*
 * Turns inbox enums into display text, and items with their payloads into keyed JSON and back. A
 * payload becomes a flat object whose "kind" names the variant alternative, and reading branches
 * on that same string before it asks for any other key. An item nests its payload as an optional
 * value, and decodeList builds a whole list out of single items, so one element's DecodingError
 * costs that element alone. Age and expiry are worked out on demand from the clock passed in;
 * nothing is cached.
 */
#include "Models/InboxItem.h"

#include "Foundation/Keyed.h"

#include <array>

namespace tessavo {

namespace {

// Indexed by the variant's index(), so the order must follow the alternatives of
// InboxPayload::Base. from_json compares against the same strings, so a changed spelling must
// change in both places, and saved payloads with the old one would be refused.
constexpr std::array<std::string_view, 5> kPayloadKinds{"combat", "tradeProposal", "tileTradeProposal", "pactProposal",
                                                      "offlineTurnSummary"};

// Whole units of an age, the fraction dropped; held below the largest representable count.
std::int64_t wholeUnits(double seconds, double unit) {
    // The cap is applied while the value is still a double, because converting a double beyond the
    // int64 range is undefined; 9.0e18 lies just under 2^63. 150 seconds in units of 60 give 2.5,
    // hence 2.
    return static_cast<std::int64_t>(std::min(seconds / unit, 9.0e18));
}

} // namespace

std::string displayName(InboxCategory category) {
    // Without a default label a compiler can warn when a new category is not handled here.
    switch (category) {
    case InboxCategory::alert: return "Alerts";
    case InboxCategory::diplomacy: return "Diplomacy";
    case InboxCategory::trade: return "Trade";
    case InboxCategory::turnSummary: return "Turns";
    }
    // Reached only by a value that is no named enumerator, such as one cast from an integer.
    return {};
}

std::string emoji(InboxCategory category) {
    switch (category) {
    // The trailing U+FE0F asks for the colour emoji form of a character that is plain text by
    // default. The hourglass below is an emoji by default and needs none.
    case InboxCategory::alert: return "\u2694\uFE0F";
    case InboxCategory::diplomacy: return "\U0001F54A\uFE0F";
    case InboxCategory::trade: return "\u2696\uFE0F";
    case InboxCategory::turnSummary: return "\u23F3";
    }
    return {};
}

std::string pillLabel(InboxCategory category) { return displayName(category) + " " + emoji(category); }

std::string displayName(InboxSeverity severity) {
    switch (severity) {
    case InboxSeverity::info: return "Info";
    case InboxSeverity::warning: return "Warning";
    case InboxSeverity::critical: return "Critical";
    }
    return {};
}

std::string colorHex(InboxSeverity severity) {
    switch (severity) {
    case InboxSeverity::info: return "#00E5FF";
    case InboxSeverity::warning: return "#FFB703";
    case InboxSeverity::critical: return "#E63946";
    }
    return {};
}

std::string symbolName(InboxSeverity severity) {
    switch (severity) {
    case InboxSeverity::info: return "info.circle.fill";
    case InboxSeverity::warning: return "exclamationmark.triangle.fill";
    case InboxSeverity::critical: return "flame.fill";
    }
    return {};
}

// index() is the zero-based position of the held alternative: a PactProposal sits at 3 and gives
// "pactProposal".
std::string_view InboxPayload::kind() const { return kPayloadKinds[index()]; }

void to_json(Json& j, const InboxPayload& payload) {
    j = Json::object();
    keyed::put(j, "kind", std::string(payload.kind()));
    std::visit(
        [&j](const auto& value) {
            using T = std::decay_t<decltype(value)>;
            // `if constexpr` compiles just the matching branch for each alternative, so a branch
            // may name fields that the other types lack.
            if constexpr (std::is_same_v<T, inbox::Combat>) {
                keyed::put(j, "combatResolution", value.resolution);
            } else if constexpr (std::is_same_v<T, inbox::TradeProposal>) {
                keyed::put(j, "routeID", value.routeID);
                keyed::put(j, "senderFaction", value.senderFaction);
                keyed::put(j, "offered", value.offered);
                keyed::put(j, "requested", value.requested);
                keyed::put(j, "expiresAt", value.expiresAt);
            } else if constexpr (std::is_same_v<T, inbox::TileTradeProposal>) {
                keyed::put(j, "tileTradeOffer", value.offer);
            } else if constexpr (std::is_same_v<T, inbox::PactProposal>) {
                keyed::put(j, "senderFaction", value.senderFaction);
            } else {
                // Takes whatever alternative is left, today OfflineTurnSummary. A new alternative
                // without these fields fails to compile here until it gets its own branch.
                keyed::put(j, "turnsPassed", value.turnsPassed);
                keyed::put(j, "reserveHXGained", value.reserveHXGained);
                keyed::put(j, "affectedTilesCount", value.affectedTilesCount);
            }
        },
        static_cast<const InboxPayload::Base&>(payload));
}

void from_json(const ParsedJson& j, InboxPayload& payload) {
    // Read first, since the kind decides which other keys are required.
    const auto kind = keyed::required<std::string>(j, "kind");
    if (kind == "combat") {
        payload = inbox::Combat{keyed::required<CombatResolution>(j, "combatResolution")};
    } else if (kind == "tradeProposal") {
        // Braced initialisers run left to right and fill the fields in declaration order.
        // `offered` and `requested` share a type, so swapping them would still compile and reverse
        // the trade.
        payload = inbox::TradeProposal{keyed::required<std::string>(j, "routeID"),
                                       keyed::required<std::string>(j, "senderFaction"),
                                       keyed::required<ResourceBundle>(j, "offered"),
                                       keyed::required<ResourceBundle>(j, "requested"),
                                       keyed::required<Date>(j, "expiresAt")};
    } else if (kind == "tileTradeProposal") {
        payload = inbox::TileTradeProposal{keyed::required<TileTradeOffer>(j, "tileTradeOffer")};
    } else if (kind == "pactProposal") {
        payload = inbox::PactProposal{keyed::required<std::string>(j, "senderFaction")};
    } else if (kind == "offlineTurnSummary") {
        // Three integers in a row: the order must stay that of the struct's fields, as the
        // compiler cannot tell them apart.
        payload = inbox::OfflineTurnSummary{keyed::required<std::int64_t>(j, "turnsPassed"),
                                            keyed::required<std::int64_t>(j, "reserveHXGained"),
                                            keyed::required<std::int64_t>(j, "affectedTilesCount")};
    } else {
        // Thrown before any assignment, so `payload` keeps its former value.
        throw DecodingError("Unknown inbox payload kind \"" + kind + "\".", "kind");
    }
}

std::string InboxItem::relativeTimeText(const Clock& clock) const {
    // Negative when the timestamp lies ahead of the clock. The negated test below also catches
    // NaN, so none reaches the integer conversion in wholeUnits.
    const double elapsed = clock.now().timeIntervalSince(timestamp);
    // A timestamp in the future (or no age at all) reads as new.
    if (!(elapsed >= 60)) return "Just now";
    // Each limit is exclusive and fractions are dropped: 3599 seconds read "59m ago", 3600 read
    // "1h ago".
    if (elapsed < 3600) return std::to_string(wholeUnits(elapsed, 60)) + "m ago";
    if (elapsed < 86400) return std::to_string(wholeUnits(elapsed, 3600)) + "h ago";
    // Days are the largest unit, so a 400-day-old item reads "400d ago".
    return std::to_string(wholeUnits(elapsed, 86400)) + "d ago";
}

bool InboxItem::isExpired(const Clock& clock) const {
    if (!payload) return false;
    // get_if gives null for every other alternative, which makes the result false.
    const auto* trade = std::get_if<inbox::TradeProposal>(&static_cast<const InboxPayload::Base&>(*payload));
    // The moment of expiresAt itself already counts as expired.
    return trade && clock.now() >= trade->expiresAt;
}

std::vector<InboxItem> InboxItem::decodeList(const ParsedJson& list) {
    std::vector<InboxItem> items;
    if (!list.is_array()) return items;
    for (const auto& element : list) {
        // The try sits inside the loop, so a failure ends one element and the rest keep their
        // order. An exception of another type still leaves the function.
        try {
            items.push_back(keyed::decodeValue<InboxItem>(element));
        } catch (const DecodingError&) {
            // Dropped alone; the others stay.
        }
    }
    return items;
}

void to_json(Json& j, const InboxItem& item) {
    j = Json::object();
    keyed::put(j, "id", item.id);
    keyed::put(j, "timestamp", item.timestamp);
    keyed::put(j, "title", item.title);
    keyed::put(j, "subtitle", item.subtitle);
    keyed::put(j, "category", item.category);
    keyed::put(j, "severity", item.severity);
    keyed::put(j, "isRead", item.isRead);
    // Written through putOptional and read back with keyed::optional; the fields above are
    // required on reading, so the two functions must agree on which is which.
    keyed::putOptional(j, "targetCoordinate", item.targetCoordinate);
    keyed::putOptional(j, "payload", item.payload);
    keyed::putOptional(j, "answer", item.answer);
}

void from_json(const ParsedJson& j, InboxItem& item) {
    // Fields are assigned one at a time, so a throw midway leaves `item` partly overwritten.
    // decodeList appends only after decoding has succeeded, so no such item enters its result.
    item.id = keyed::required<UUID>(j, "id");
    item.timestamp = keyed::required<Date>(j, "timestamp");
    item.title = keyed::required<std::string>(j, "title");
    item.subtitle = keyed::required<std::string>(j, "subtitle");
    item.category = keyed::required<InboxCategory>(j, "category");
    item.severity = keyed::required<InboxSeverity>(j, "severity");
    item.isRead = keyed::required<bool>(j, "isRead");
    item.targetCoordinate = keyed::optional<HexCoordinate>(j, "targetCoordinate");
    item.payload = keyed::optional<InboxPayload>(j, "payload");
    item.answer = keyed::optional<InboxOfferAnswer>(j, "answer");
}

} // namespace tessavo
