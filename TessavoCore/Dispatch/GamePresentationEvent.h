/*
 * Defines the payload types for a closed set of presentation events and GamePresentationEvent, the
 * wrapper that holds exactly one of them in a std::variant. Each case struct brings its own name,
 * a fields() table that pairs string keys with member pointers, and memberwise equality, so
 * generic code in keyed can treat the cases alike. An event is built by converting a case struct
 * into the wrapper, then read back through is() or as(). A new case needs its struct, its alias in
 * the wrapper and its place in the Value list.
 */
#pragma once

#include "Foundation/KeyedCases.h"
#include "Foundation/Variant.h"
#include "Models/CombatResolution.h"
#include "Models/DiplomaticRelation.h"
#include "Models/HexCoordinate.h"
#include "Models/RegionalImprovement.h"
#include "Models/ResourceBundle.h"
#include "Models/TacticalWeapons.h"
#include "Models/TileTradeOffer.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>
#include <vector>

namespace tessavo {

// The cases of GamePresentationEvent, one struct each; GamePresentationEvent::<Case> names the same types.
namespace presentation_event {

// As the first alternative of Value, this is also what a default-constructed GamePresentationEvent
// holds, with an empty playerID and zeros. Nothing here ties deltaHX to oldHX and newHX: the code
// that builds the event sets all three, and changing one leaves the others as they were.
struct TileReinforced {
    static constexpr std::string_view caseName = "tileReinforced";
    HexCoordinate coord;
    std::string playerID;
    std::int64_t oldHX = 0;
    std::int64_t newHX = 0;
    std::int64_t deltaHX = 0;
    // The table holds member pointers, not values, so it needs no instance and can be evaluated at
    // compile time. It is a tuple because the members differ in type. A member added to the struct
    // but not listed here stays invisible to code that walks fields(), although operator== would
    // still compare it.
    static constexpr auto fields() {
        return std::tuple{keyed::field("coord", &TileReinforced::coord),
                          keyed::field("playerID", &TileReinforced::playerID),
                          keyed::field("oldHX", &TileReinforced::oldHX),
                          keyed::field("newHX", &TileReinforced::newHX),
                          keyed::field("deltaHX", &TileReinforced::deltaHX)};
    }
    // Compares every member in declaration order and does not consult fields(). It needs each
    // member type to have its own operator==; if one lacked it, this default would become deleted
    // and comparing events would stop compiling.
    bool operator==(const TileReinforced&) const = default;
};

struct WildTileClaimed {
    static constexpr std::string_view caseName = "wildTileClaimed";
    // Empty when the claim has no tile it came from, so check it before use. The target below is a
    // plain coordinate and is always present.
    std::optional<HexCoordinate> source;
    HexCoordinate target;
    std::string playerID;
    std::int64_t transferredHX = 0;
    ResourceBundle harvested;
    static constexpr auto fields() {
        return std::tuple{keyed::field("source", &WildTileClaimed::source),
                          keyed::field("target", &WildTileClaimed::target),
                          keyed::field("playerID", &WildTileClaimed::playerID),
                          keyed::field("transferredHX", &WildTileClaimed::transferredHX),
                          keyed::field("harvested", &WildTileClaimed::harvested)};
    }
    bool operator==(const WildTileClaimed&) const = default;
};

// Source and target share a type and sit side by side, so swapping them in an aggregate
// initializer compiles without complaint. The same holds for movedHX and newTargetHX: the first is
// an amount, the second a resulting total.
struct FriendlyHXTransferred {
    static constexpr std::string_view caseName = "friendlyHXTransferred";
    HexCoordinate source;
    HexCoordinate target;
    std::string playerID;
    std::int64_t movedHX = 0;
    std::int64_t newTargetHX = 0;
    static constexpr auto fields() {
        return std::tuple{keyed::field("source", &FriendlyHXTransferred::source),
                          keyed::field("target", &FriendlyHXTransferred::target),
                          keyed::field("playerID", &FriendlyHXTransferred::playerID),
                          keyed::field("movedHX", &FriendlyHXTransferred::movedHX),
                          keyed::field("newTargetHX", &FriendlyHXTransferred::newTargetHX)};
    }
    bool operator==(const FriendlyHXTransferred&) const = default;
};

// Embeds the whole CombatResolution, the type that GameWorldEngine::attackTile returns, in place
// of copying single values out of it. newTargetHX stands beside it as a separate number, and
// nothing in this struct keeps the two in step.
struct TacticalAttackResolved {
    static constexpr std::string_view caseName = "tacticalAttackResolved";
    CombatResolution resolution;
    std::int64_t newTargetHX = 0;
    static constexpr auto fields() {
        return std::tuple{keyed::field("resolution", &TacticalAttackResolved::resolution),
                          keyed::field("newTargetHX", &TacticalAttackResolved::newTargetHX)};
    }
    bool operator==(const TacticalAttackResolved&) const = default;
};

struct StructureBuilt {
    static constexpr std::string_view caseName = "structureBuilt";
    HexCoordinate coord;
    std::string playerID;
    // The braces give the enum its zero value. Without them a default-constructed StructureBuilt
    // would hold an indeterminate value, and comparing it would be undefined behaviour. The other
    // enum members in these structs are initialized in the same way for the same reason.
    RegionalImprovement improvement{};
    std::int64_t tier = 0;
    static constexpr auto fields() {
        return std::tuple{keyed::field("coord", &StructureBuilt::coord),
                          keyed::field("playerID", &StructureBuilt::playerID),
                          keyed::field("improvement", &StructureBuilt::improvement),
                          keyed::field("tier", &StructureBuilt::tier)};
    }
    bool operator==(const StructureBuilt&) const = default;
};

// Has the same member types as StructureBuilt, but is a type of its own so that the variant can
// tell the two apart. The tier is keyed "newTier" here and "tier" there, so code that looks up
// fields by key cannot treat the cases as interchangeable.
struct StructureUpgraded {
    static constexpr std::string_view caseName = "structureUpgraded";
    HexCoordinate coord;
    std::string playerID;
    RegionalImprovement improvement{};
    std::int64_t newTier = 0;
    static constexpr auto fields() {
        return std::tuple{keyed::field("coord", &StructureUpgraded::coord),
                          keyed::field("playerID", &StructureUpgraded::playerID),
                          keyed::field("improvement", &StructureUpgraded::improvement),
                          keyed::field("newTier", &StructureUpgraded::newTier)};
    }
    bool operator==(const StructureUpgraded&) const = default;
};

// Records which improvement stood on the tile but not its tier. Code that needs the tier cannot
// get it from this event.
struct StructureDemolished {
    static constexpr std::string_view caseName = "structureDemolished";
    HexCoordinate coord;
    std::string playerID;
    RegionalImprovement previousImprovement{};
    static constexpr auto fields() {
        return std::tuple{keyed::field("coord", &StructureDemolished::coord),
                          keyed::field("playerID", &StructureDemolished::playerID),
                          keyed::field("previousImprovement", &StructureDemolished::previousImprovement)};
    }
    bool operator==(const StructureDemolished&) const = default;
};

// Names two players and no coordinate, so the event cannot be placed on the map by itself. Both
// IDs are strings: an aggregate initializer must give the sender first, and the compiler will not
// notice a swap.
struct HxSent {
    static constexpr std::string_view caseName = "hxSent";
    std::string senderID;
    std::string recipientID;
    std::int64_t amount = 0;
    static constexpr auto fields() {
        return std::tuple{keyed::field("senderID", &HxSent::senderID),
                          keyed::field("recipientID", &HxSent::recipientID),
                          keyed::field("amount", &HxSent::amount)};
    }
    bool operator==(const HxSent&) const = default;
};

// Carries only where and who. Two of these with the same coordinate and player compare equal,
// since there is no time or sequence number to tell them apart.
struct SettlerFounded {
    static constexpr std::string_view caseName = "settlerFounded";
    HexCoordinate coord;
    std::string playerID;
    static constexpr auto fields() {
        return std::tuple{keyed::field("coord", &SettlerFounded::coord),
                          keyed::field("playerID", &SettlerFounded::playerID)};
    }
    bool operator==(const SettlerFounded&) const = default;
};

struct StrideStepRecorded {
    static constexpr std::string_view caseName = "strideStepRecorded";
    HexCoordinate coord;
    std::string playerID;
    // Starts as false, so a step counts as not claimed unless the code that builds the event says
    // otherwise.
    bool autoClaimed = false;
    std::int64_t hxEarned = 0;
    static constexpr auto fields() {
        return std::tuple{keyed::field("coord", &StrideStepRecorded::coord),
                          keyed::field("playerID", &StrideStepRecorded::playerID),
                          keyed::field("autoClaimed", &StrideStepRecorded::autoClaimed),
                          keyed::field("hxEarned", &StrideStepRecorded::hxEarned)};
    }
    bool operator==(const StrideStepRecorded&) const = default;
};

// hxDelta is signed and may be negative as far as the type goes. It travels apart from the
// ResourceBundle, so code that shows the full yield has to read both members.
struct YieldStreamed {
    static constexpr std::string_view caseName = "yieldStreamed";
    HexCoordinate coord;
    std::string playerID;
    std::int64_t hxDelta = 0;
    ResourceBundle resources;
    static constexpr auto fields() {
        return std::tuple{keyed::field("coord", &YieldStreamed::coord),
                          keyed::field("playerID", &YieldStreamed::playerID),
                          keyed::field("hxDelta", &YieldStreamed::hxDelta),
                          keyed::field("resources", &YieldStreamed::resources)};
    }
    bool operator==(const YieldStreamed&) const = default;
};

// Holds no player ID. Code that needs to know whose tiles are involved has to work it out from the
// two coordinates.
struct SiphonDrained {
    static constexpr std::string_view caseName = "siphonDrained";
    HexCoordinate source;
    HexCoordinate target;
    std::int64_t amount = 0;
    static constexpr auto fields() {
        return std::tuple{keyed::field("source", &SiphonDrained::source),
                          keyed::field("target", &SiphonDrained::target),
                          keyed::field("amount", &SiphonDrained::amount)};
    }
    bool operator==(const SiphonDrained&) const = default;
};

// One event covers a whole list of tiles with a single damage figure: three coordinates and a
// damagePerTile of 2 stand for 6 in total. The list may be empty, and equality depends on its
// order, so the same coordinates in another order make a different event.
struct SiegeAttritionTicked {
    static constexpr std::string_view caseName = "siegeAttritionTicked";
    std::vector<HexCoordinate> coords;
    std::int64_t damagePerTile = 0;
    static constexpr auto fields() {
        return std::tuple{keyed::field("coords", &SiegeAttritionTicked::coords),
                          keyed::field("damagePerTile", &SiegeAttritionTicked::damagePerTile)};
    }
    bool operator==(const SiegeAttritionTicked&) const = default;
};

// The pair is ordered as far as equality goes: the same two factions with A and B exchanged
// compare unequal. Code that looks for duplicates has to bring the pair into one order first.
struct DiplomacyChanged {
    static constexpr std::string_view caseName = "diplomacyChanged";
    std::string factionA;
    std::string factionB;
    DiplomaticRelation status{};
    static constexpr auto fields() {
        return std::tuple{keyed::field("factionA", &DiplomacyChanged::factionA),
                          keyed::field("factionB", &DiplomacyChanged::factionB),
                          keyed::field("status", &DiplomacyChanged::status)};
    }
    bool operator==(const DiplomacyChanged&) const = default;
};

// The title travels with the ID, so the event can be shown without looking up the quest. It is a
// copy and does not follow later changes to the quest's text.
struct QuestCompleted {
    static constexpr std::string_view caseName = "questCompleted";
    std::string questID;
    std::string title;
    std::int64_t rewardHX = 0;
    static constexpr auto fields() {
        return std::tuple{keyed::field("questID", &QuestCompleted::questID),
                          keyed::field("title", &QuestCompleted::title),
                          keyed::field("rewardHX", &QuestCompleted::rewardHX)};
    }
    bool operator==(const QuestCompleted&) const = default;
};

// Gives the centre and the affected tiles separately. Nothing here guarantees that affectedCoords
// contains the centre, or that it is not empty, so code that reads the event should not rely on
// either.
struct HivePulseTriggered {
    static constexpr std::string_view caseName = "hivePulseTriggered";
    HexCoordinate center;
    std::string playerID;
    HivePulseVariant variant{};
    std::vector<HexCoordinate> affectedCoords;
    static constexpr auto fields() {
        return std::tuple{keyed::field("center", &HivePulseTriggered::center),
                          keyed::field("playerID", &HivePulseTriggered::playerID),
                          keyed::field("variant", &HivePulseTriggered::variant),
                          keyed::field("affectedCoords", &HivePulseTriggered::affectedCoords)};
    }
    bool operator==(const HivePulseTriggered&) const = default;
};

// rayCoords and affectedCoords have the same type and stand next to each other, so their order
// matters in an aggregate initializer. Both may be empty. damageDealt is one number for the whole
// shot and is not split by affected tile.
struct RangedAttackFired {
    static constexpr std::string_view caseName = "rangedAttackFired";
    RangedAttackKind kind{};
    HexCoordinate source;
    HexCoordinate target;
    std::vector<HexCoordinate> rayCoords;
    std::vector<HexCoordinate> affectedCoords;
    std::string playerID;
    std::int64_t damageDealt = 0;
    static constexpr auto fields() {
        return std::tuple{keyed::field("kind", &RangedAttackFired::kind),
                          keyed::field("source", &RangedAttackFired::source),
                          keyed::field("target", &RangedAttackFired::target),
                          keyed::field("rayCoords", &RangedAttackFired::rayCoords),
                          keyed::field("affectedCoords", &RangedAttackFired::affectedCoords),
                          keyed::field("playerID", &RangedAttackFired::playerID),
                          keyed::field("damageDealt", &RangedAttackFired::damageDealt)};
    }
    bool operator==(const RangedAttackFired&) const = default;
};

// Has two player IDs and no plain playerID key, unlike many of the other cases. Generic code that
// looks for "playerID" finds nothing here and has to choose between the one who armed the mine and
// the victim.
struct MineTriggered {
    static constexpr std::string_view caseName = "mineTriggered";
    HexCoordinate coord;
    std::string armedByPlayerID;
    std::string victimPlayerID;
    std::int64_t damageHX = 0;
    static constexpr auto fields() {
        return std::tuple{keyed::field("coord", &MineTriggered::coord),
                          keyed::field("armedByPlayerID", &MineTriggered::armedByPlayerID),
                          keyed::field("victimPlayerID", &MineTriggered::victimPlayerID),
                          keyed::field("damageHX", &MineTriggered::damageHX)};
    }
    bool operator==(const MineTriggered&) const = default;
};

// The member and key hxSent are spelled just like the caseName of HxSent. They are unrelated: here
// it is an amount inside the payload, there it names a case, so a text search for "hxSent" finds
// both.
struct AlliedTroopsLoaned {
    static constexpr std::string_view caseName = "alliedTroopsLoaned";
    std::string lenderID;
    std::string borrowerID;
    HexCoordinate source;
    HexCoordinate target;
    std::int64_t hxSent = 0;
    static constexpr auto fields() {
        return std::tuple{keyed::field("lenderID", &AlliedTroopsLoaned::lenderID),
                          keyed::field("borrowerID", &AlliedTroopsLoaned::borrowerID),
                          keyed::field("source", &AlliedTroopsLoaned::source),
                          keyed::field("target", &AlliedTroopsLoaned::target),
                          keyed::field("hxSent", &AlliedTroopsLoaned::hxSent)};
    }
    bool operator==(const AlliedTroopsLoaned&) const = default;
};

// Identifies the loan by loanID, which AlliedTroopsLoaned does not carry, so the two events cannot
// be matched by that ID alone. The borrower and a source tile are absent here.
struct AlliedTroopsRecalled {
    static constexpr std::string_view caseName = "alliedTroopsRecalled";
    std::string loanID;
    std::string lenderID;
    HexCoordinate target;
    std::int64_t hxReturned = 0;
    static constexpr auto fields() {
        return std::tuple{keyed::field("loanID", &AlliedTroopsRecalled::loanID),
                          keyed::field("lenderID", &AlliedTroopsRecalled::lenderID),
                          keyed::field("target", &AlliedTroopsRecalled::target),
                          keyed::field("hxReturned", &AlliedTroopsRecalled::hxReturned)};
    }
    bool operator==(const AlliedTroopsRecalled&) const = default;
};

// A single case serves every offer status, so code that reads it must branch on status and not on
// the case alone.
struct TileTradeUpdated {
    static constexpr std::string_view caseName = "tileTradeUpdated";
    std::string offerID;
    std::string proposerID;
    std::string recipientID;
    HexCoordinate offeredCoordinate;
    // Empty when the offer asks for no tile in return. The offered coordinate is not optional, so
    // an event names one or two tiles.
    std::optional<HexCoordinate> requestedCoordinate;
    TileTradeOfferStatus status{};
    static constexpr auto fields() {
        return std::tuple{keyed::field("offerID", &TileTradeUpdated::offerID),
                          keyed::field("proposerID", &TileTradeUpdated::proposerID),
                          keyed::field("recipientID", &TileTradeUpdated::recipientID),
                          keyed::field("offeredCoordinate", &TileTradeUpdated::offeredCoordinate),
                          keyed::field("requestedCoordinate", &TileTradeUpdated::requestedCoordinate),
                          keyed::field("status", &TileTradeUpdated::status)};
    }
    bool operator==(const TileTradeUpdated&) const = default;
};

// offered and requested are both ResourceBundle values in adjacent positions, so exchanging them
// by mistake compiles. The event carries no coordinates, only the IDs of the route and its two
// parties.
struct TradeRouteCycleExecuted {
    static constexpr std::string_view caseName = "tradeRouteCycleExecuted";
    std::string routeID;
    std::string ownerID;
    std::string partnerID;
    ResourceBundle offered;
    ResourceBundle requested;
    static constexpr auto fields() {
        return std::tuple{keyed::field("routeID", &TradeRouteCycleExecuted::routeID),
                          keyed::field("ownerID", &TradeRouteCycleExecuted::ownerID),
                          keyed::field("partnerID", &TradeRouteCycleExecuted::partnerID),
                          keyed::field("offered", &TradeRouteCycleExecuted::offered),
                          keyed::field("requested", &TradeRouteCycleExecuted::requested)};
    }
    bool operator==(const TradeRouteCycleExecuted&) const = default;
};

} // namespace presentation_event

// One visible or audible consequence of a change in the world, for the diorama, sounds and haptics.
// Lives in memory only.
struct GamePresentationEvent {
    using TileReinforced = presentation_event::TileReinforced;
    using WildTileClaimed = presentation_event::WildTileClaimed;
    using FriendlyHXTransferred = presentation_event::FriendlyHXTransferred;
    using TacticalAttackResolved = presentation_event::TacticalAttackResolved;
    using StructureBuilt = presentation_event::StructureBuilt;
    using StructureUpgraded = presentation_event::StructureUpgraded;
    using StructureDemolished = presentation_event::StructureDemolished;
    using HxSent = presentation_event::HxSent;
    using SettlerFounded = presentation_event::SettlerFounded;
    using StrideStepRecorded = presentation_event::StrideStepRecorded;
    using YieldStreamed = presentation_event::YieldStreamed;
    using SiphonDrained = presentation_event::SiphonDrained;
    using SiegeAttritionTicked = presentation_event::SiegeAttritionTicked;
    using DiplomacyChanged = presentation_event::DiplomacyChanged;
    using QuestCompleted = presentation_event::QuestCompleted;
    using HivePulseTriggered = presentation_event::HivePulseTriggered;
    using RangedAttackFired = presentation_event::RangedAttackFired;
    using MineTriggered = presentation_event::MineTriggered;
    using AlliedTroopsLoaned = presentation_event::AlliedTroopsLoaned;
    using AlliedTroopsRecalled = presentation_event::AlliedTroopsRecalled;
    using TileTradeUpdated = presentation_event::TileTradeUpdated;
    using TradeRouteCycleExecuted = presentation_event::TradeRouteCycleExecuted;

    using Value = std::variant<TileReinforced, WildTileClaimed, FriendlyHXTransferred, TacticalAttackResolved,
                               StructureBuilt, StructureUpgraded, StructureDemolished, HxSent, SettlerFounded,
                               StrideStepRecorded, YieldStreamed, SiphonDrained, SiegeAttritionTicked,
                               DiplomacyChanged, QuestCompleted, HivePulseTriggered, RangedAttackFired,
                               MineTriggered, AlliedTroopsLoaned, AlliedTroopsRecalled, TileTradeUpdated,
                               TradeRouteCycleExecuted>;

    // Public, so code can also visit it directly with std::visit. The position of a type in Value
    // is its variant index, and the first type must stay default-constructible for the default
    // constructor below to work.
    Value value;

    // Gives a TileReinforced with default values, not an empty event. There is no "nothing" case,
    // so code that needs one has to wrap the event in std::optional.
    GamePresentationEvent() = default;
    // Implicit on purpose of use: a case struct can be passed or returned wherever a
    // GamePresentationEvent is expected. The constraint limits Case to the listed alternatives, so
    // an unrelated type is rejected at the call. Taking the struct by value and moving it means a
    // temporary hands over its strings and vectors without a copy.
    template <typename Case>
        requires isVariantAlternative<Case, Value>
    GamePresentationEvent(Case event) : value(std::move(event)) {}

    // Case must be one of the alternatives in Value; asking for another type does not compile.
    template <typename Case>
    bool is() const { return std::holds_alternative<Case>(value); }
    // Returns null when another case is held, so one call does both the test and the access. The
    // pointer refers into this event and must not be used after value is reassigned or the event
    // is destroyed.
    template <typename Case>
    const Case* as() const { return std::get_if<Case>(&value); }

    // Chosen by the alternative held at the moment, so the result changes when value is assigned a
    // different case.
    std::string_view caseName() const { return keyed::caseNameOf(value); }
    // Textual identity: the case name and selected values. Not unique: values left out do not count.
    std::string id() const;

    // The variant compares the held alternative first and then its members. Events of different
    // cases are therefore unequal even when their contents look alike, as with StructureBuilt and
    // StructureUpgraded for the same tile, player, improvement and tier.
    bool operator==(const GamePresentationEvent&) const = default;
};

// Declared in the namespace of the event type so that the JSON library can find both functions by
// argument-dependent lookup.
void to_json(Json& j, const GamePresentationEvent& event);
// Reads from ParsedJson while to_json writes to Json, so the two take different document types. It
// fills an existing event, which the default constructor can provide.
void from_json(const ParsedJson& j, GamePresentationEvent& event);

} // namespace tessavo
