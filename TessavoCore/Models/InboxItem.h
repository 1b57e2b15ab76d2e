#pragma once

#include "Foundation/Clock.h"
#include "Foundation/Date.h"
#include "Foundation/Json.h"
#include "Foundation/RawEnum.h"
#include "Foundation/UUID.h"
#include "Models/CombatResolution.h"
#include "Models/HexCoordinate.h"
#include "Models/ResourceBundle.h"
#include "Models/TileTradeOffer.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace tessavo {

// Feed filter of an inbox item; the raw value and id are the case name.
enum class InboxCategory { alert, diplomacy, trade, turnSummary };

template <>
struct EnumTraits<InboxCategory> {
    static constexpr std::array<std::pair<InboxCategory, std::string_view>, 4> cases{{
        {InboxCategory::alert, "alert"},
        {InboxCategory::diplomacy, "diplomacy"},
        {InboxCategory::trade, "trade"},
        {InboxCategory::turnSummary, "turnSummary"},
    }};
};
TESSAVO_RAW_ENUM_JSON(InboxCategory)

std::string displayName(InboxCategory category);
std::string emoji(InboxCategory category);
// displayName, one space, emoji.
std::string pillLabel(InboxCategory category);

enum class InboxSeverity { info, warning, critical };

template <>
struct EnumTraits<InboxSeverity> {
    static constexpr std::array<std::pair<InboxSeverity, std::string_view>, 3> cases{{
        {InboxSeverity::info, "info"},
        {InboxSeverity::warning, "warning"},
        {InboxSeverity::critical, "critical"},
    }};
};
TESSAVO_RAW_ENUM_JSON(InboxSeverity)

std::string displayName(InboxSeverity severity);
std::string colorHex(InboxSeverity severity);
std::string symbolName(InboxSeverity severity);

// How the player answered an offer of the inbox: accepted it, or turned it into a counter-offer of their own.
enum class InboxOfferAnswer { accepted, countered };

template <>
struct EnumTraits<InboxOfferAnswer> {
    static constexpr std::array<std::pair<InboxOfferAnswer, std::string_view>, 2> cases{{
        {InboxOfferAnswer::accepted, "accepted"},
        {InboxOfferAnswer::countered, "countered"},
    }};
};
TESSAVO_RAW_ENUM_JSON(InboxOfferAnswer)

namespace inbox {

struct Combat {
    CombatResolution resolution;
    bool operator==(const Combat&) const = default;
};

struct TradeProposal {
    std::string routeID;
    std::string senderFaction;
    ResourceBundle offered;
    ResourceBundle requested;
    Date expiresAt;
    bool operator==(const TradeProposal&) const = default;
};

struct TileTradeProposal {
    TileTradeOffer offer;
    bool operator==(const TileTradeProposal&) const = default;
};

struct PactProposal {
    std::string senderFaction;
    bool operator==(const PactProposal&) const = default;
};

struct OfflineTurnSummary {
    std::int64_t turnsPassed = 0;
    std::int64_t reserveHXGained = 0;
    std::int64_t affectedTilesCount = 0;
    bool operator==(const OfflineTurnSummary&) const = default;
};

} // namespace inbox

// Typed content of an inbox item that the feed can act on.
struct InboxPayload
    : std::variant<inbox::Combat, inbox::TradeProposal, inbox::TileTradeProposal, inbox::PactProposal,
                   inbox::OfflineTurnSummary> {
    using Base = std::variant<inbox::Combat, inbox::TradeProposal, inbox::TileTradeProposal, inbox::PactProposal,
                              inbox::OfflineTurnSummary>;
    using Combat = inbox::Combat;
    using TradeProposal = inbox::TradeProposal;
    using TileTradeProposal = inbox::TileTradeProposal;
    using PactProposal = inbox::PactProposal;
    using OfflineTurnSummary = inbox::OfflineTurnSummary;

    using Base::Base;

    // The case name, as the keyed form's "kind" holds it.
    std::string_view kind() const;

    bool operator==(const InboxPayload& other) const {
        return static_cast<const Base&>(*this) == static_cast<const Base&>(other);
    }
};

// One flat object: "kind" first, then the case's own keys.
void to_json(Json& j, const InboxPayload& payload);
void from_json(const ParsedJson& j, InboxPayload& payload);

// One message of the player's activity feed.
struct InboxItem {
    UUID id;
    Date timestamp;
    std::string title;
    std::string subtitle;
    InboxCategory category = InboxCategory::alert;
    InboxSeverity severity = InboxSeverity::info;
    bool isRead = false;
    std::optional<HexCoordinate> targetCoordinate;
    std::optional<InboxPayload> payload;
    // None while the offer awaits the player's answer (and for items that are no offers).
    std::optional<InboxOfferAnswer> answer;

    // "Just now", "5m ago", "3h ago" or "2d ago", against the clock's current time.
    std::string relativeTimeText(const Clock& clock = *SystemClock::shared()) const;
    // Only a trade proposal expires, at its expiresAt.
    bool isExpired(const Clock& clock = *SystemClock::shared()) const;

    // A saved inbox list: items that no longer decode are dropped one by one, so one bad item does not cost
    // the rest. Anything but a list gives no items.
    static std::vector<InboxItem> decodeList(const ParsedJson& list);

    bool operator==(const InboxItem&) const = default;
};

void to_json(Json& j, const InboxItem& item);
void from_json(const ParsedJson& j, InboxItem& item);

} // namespace tessavo
