/*
 * Maps four kinds of backend rows to and from JSON objects and keeps two rules on the rows built
 * locally: ordered factions and a trade interval of at least 1. Each writer replaces whatever the
 * target JSON held. Each reader completes a separate row before assigning it, so a read that
 * throws part-way leaves the caller's row as it was. Column names are repeated as literals in
 * writer and reader, so a renamed column has to change in both.
 */
#include "Backend/SupabaseDiplomacyRows.h"

#include "Backend/BackendRowCoding.h"

#include <algorithm>

namespace tessavo {

// The parameters hide the members of the same name and have already been moved from when the body
// runs, so the comparison and the swap must go through this->. The relationId is stored as given
// and not derived from the factions; makeRelationID supplies a matching one.
SupabaseDiplomaticRelationRow::SupabaseDiplomaticRelationRow(std::string relationId, std::string shardId,
                                                             std::string factionA, std::string factionB,
                                                             std::string status, std::optional<Date> updatedAt)
    : relationId(std::move(relationId)), shardId(std::move(shardId)), factionA(std::move(factionA)),
      factionB(std::move(factionB)), status(std::move(status)), updatedAt(updatedAt) {
    // Byte order of UTF-8 is code-point order.
    if (this->factionB < this->factionA) std::swap(this->factionA, this->factionB);
}

// With "ann" and "bob" in shard 0:0, either argument order gives "shard:0:0:ann<>bob". The
// comparison is the same as in the constructor above, so the part before "<>" equals factionA of a
// row built there.
std::string SupabaseDiplomaticRelationRow::makeRelationID(const std::string& a, const std::string& b,
                                                          const HexShardID& shardID) {
    // minmax returns references to a and b, not copies; both outlive this function body, so the
    // bindings stay valid. For equal ids both names carry the same text.
    const auto& [lesser, greater] = std::minmax(a, b);
    return shardID.description() + ":" + lesser + "<>" + greater;
}

// An id that is neither party is not reported but gets factionA, so the caller has to know that id
// takes part in the relation. The result refers into this row and lasts only as long as the row
// does.
const std::string& SupabaseDiplomaticRelationRow::otherFaction(const std::string& id) const {
    return id == factionA ? factionB : factionA;
}

// Only this view falls back to neutral. The status text itself is kept, so an unknown status that
// was read is written back unchanged by to_json.
DiplomaticRelation SupabaseDiplomaticRelationRow::relationStatus() const {
    return fromRawValue<DiplomaticRelation>(status).value_or(DiplomaticRelation::neutral);
}

void to_json(Json& j, const SupabaseDiplomaticRelationRow& row) {
    j = Json::object();
    keyed::put(j, "relation_id", row.relationId);
    keyed::put(j, "shard_id", row.shardId);
    keyed::put(j, "faction_a", row.factionA);
    keyed::put(j, "faction_b", row.factionB);
    keyed::put(j, "status", row.status);
    rowcoding::putOptionalDate(j, "updated_at", row.updatedAt);
}

void from_json(const ParsedJson& j, SupabaseDiplomaticRelationRow& row) {
    using namespace rowcoding;
    // Starts from the default constructor because the six-argument one would sort the factions. A
    // row sent with "bob" as faction_a and "ann" as faction_b stays that way, and so compares
    // unequal to the same relation built locally.
    SupabaseDiplomaticRelationRow out;
    out.relationId = required<std::string>(j, {"relation_id"});
    // The fallbacks here repeat the initial values of the members in the struct; change both
    // together.
    out.shardId = valueOr<std::string>(j, {"shard_id"}, "shard:0:0");
    // Kept in the order the backend sent.
    out.factionA = required<std::string>(j, {"faction_a"});
    out.factionB = required<std::string>(j, {"faction_b"});
    out.status = valueOr<std::string>(j, {"status"}, "neutral");
    out.updatedAt = optionalDate(j, {"updated_at"});
    row = std::move(out);
}

// An interval of 0 or -3 is stored as 1. The limit is applied only here: the member is public, so
// code that assigns it later has to keep it at 1 or more itself.
SupabaseTradeRouteRow::SupabaseTradeRouteRow(std::string id, std::string shardId, std::string ownerId,
                                             std::string partnerId, std::int64_t originQ, std::int64_t originR,
                                             std::int64_t destQ, std::int64_t destR, std::int64_t turnsActive,
                                             std::int64_t yieldBonus, std::int64_t intervalTurns,
                                             ResourceBundle offeredResources, ResourceBundle requestedResources,
                                             std::string status, std::int64_t lastExecutedTurn,
                                             std::int64_t cyclesCompleted)
    : id(std::move(id)), shardId(std::move(shardId)), ownerId(std::move(ownerId)), partnerId(std::move(partnerId)),
      originQ(originQ), originR(originR), destQ(destQ), destR(destR), turnsActive(turnsActive),
      yieldBonus(yieldBonus), intervalTurns(std::max<std::int64_t>(intervalTurns, 1)),
      offeredResources(std::move(offeredResources)), requestedResources(std::move(requestedResources)),
      status(std::move(status)), lastExecutedTurn(lastExecutedTurn), cyclesCompleted(cyclesCompleted) {}

void to_json(Json& j, const SupabaseTradeRouteRow& row) {
    j = Json::object();
    keyed::put(j, "id", row.id);
    keyed::put(j, "shard_id", row.shardId);
    keyed::put(j, "owner_id", row.ownerId);
    keyed::put(j, "partner_id", row.partnerId);
    keyed::put(j, "origin_q", row.originQ);
    keyed::put(j, "origin_r", row.originR);
    keyed::put(j, "dest_q", row.destQ);
    keyed::put(j, "dest_r", row.destR);
    keyed::put(j, "turns_active", row.turnsActive);
    keyed::put(j, "yield_bonus", row.yieldBonus);
    keyed::put(j, "interval_turns", row.intervalTurns);
    keyed::put(j, "offered_resources", row.offeredResources);
    keyed::put(j, "requested_resources", row.requestedResources);
    keyed::put(j, "status", row.status);
    keyed::put(j, "last_executed_turn", row.lastExecutedTurn);
    keyed::put(j, "cycles_completed", row.cyclesCompleted);
}

// The identifiers and the four coordinates are required, while the remaining columns have
// defaults. A route sent without them is active in "shard:0:0", with a yield bonus and an interval
// of 1, and its turn and cycle counters at 0.
void from_json(const ParsedJson& j, SupabaseTradeRouteRow& row) {
    using namespace rowcoding;
    // The arguments are matched by position and many neighbours share a type, so a swapped pair
    // would still compile. C++ does not fix their order of evaluation; with several bad columns,
    // which one is reported first may vary. The interval is read as AnyInteger and raised before
    // its limit check: -5 becomes 1 and passes on.
    row = SupabaseTradeRouteRow(
        required<std::string>(j, {"id"}), valueOr<std::string>(j, {"shard_id"}, "shard:0:0"),
        required<std::string>(j, {"owner_id"}), required<std::string>(j, {"partner_id"}),
        required<keyed::GridCoordinate>(j, {"origin_q"}), required<keyed::GridCoordinate>(j, {"origin_r"}),
        required<keyed::GridCoordinate>(j, {"dest_q"}), required<keyed::GridCoordinate>(j, {"dest_r"}),
        valueOr<std::int64_t>(j, {"turns_active"}, 0), valueOr<std::int64_t>(j, {"yield_bonus"}, 1),
        // Raised to 1 by the row itself, so only the other side is bounded here.
        keyed::withinIntegerLimit(std::max<std::int64_t>(valueOr<keyed::AnyInteger>(j, {"interval_turns"}, 1), 1),
                                  "interval_turns"), valueOr<ResourceBundle>(j, {"offered_resources"}, {}),
        valueOr<ResourceBundle>(j, {"requested_resources"}, {}), valueOr<std::string>(j, {"status"}, "active"),
        valueOr<std::int64_t>(j, {"last_executed_turn"}, 0), valueOr<std::int64_t>(j, {"cycles_completed"}, 0));
}

void to_json(Json& j, const SupabaseAlliedTroopLoanRow& row) {
    j = Json::object();
    keyed::put(j, "id", row.id);
    keyed::put(j, "shard_id", row.shardId);
    keyed::put(j, "lender_id", row.lenderId);
    keyed::put(j, "borrower_id", row.borrowerId);
    keyed::put(j, "source_q", row.sourceQ);
    keyed::put(j, "source_r", row.sourceR);
    keyed::put(j, "target_q", row.targetQ);
    keyed::put(j, "target_r", row.targetR);
    keyed::put(j, "loaned_hx", row.loanedHx);
    keyed::put(j, "created_turn", row.createdTurn);
}

// Nothing is filled in for an absent column, so the zeros and empty texts of a default loan never
// stand in for data the backend left out.
void from_json(const ParsedJson& j, SupabaseAlliedTroopLoanRow& row) {
    using namespace rowcoding;
    SupabaseAlliedTroopLoanRow out;
    out.id = required<std::string>(j, {"id"});
    // The other three rows fall back to "shard:0:0"; a loan has no such default and is not placed
    // in a shard it did not name.
    out.shardId = required<std::string>(j, {"shard_id"});
    out.lenderId = required<std::string>(j, {"lender_id"});
    out.borrowerId = required<std::string>(j, {"borrower_id"});
    out.sourceQ = required<keyed::GridCoordinate>(j, {"source_q"});
    out.sourceR = required<keyed::GridCoordinate>(j, {"source_r"});
    out.targetQ = required<keyed::GridCoordinate>(j, {"target_q"});
    out.targetR = required<keyed::GridCoordinate>(j, {"target_r"});
    // The amount and the turn are read as plain integers; only the four positions go through
    // GridCoordinate.
    out.loanedHx = required<std::int64_t>(j, {"loaned_hx"});
    out.createdTurn = required<std::int64_t>(j, {"created_turn"});
    row = std::move(out);
}

void to_json(Json& j, const SupabaseTileTradeOfferRow& row) {
    j = Json::object();
    keyed::put(j, "id", row.id);
    keyed::put(j, "shard_id", row.shardId);
    keyed::put(j, "proposer_id", row.proposerId);
    keyed::put(j, "recipient_id", row.recipientId);
    keyed::put(j, "offered_q", row.offeredQ);
    keyed::put(j, "offered_r", row.offeredR);
    // An offer need not ask for a tile in return, so these two coordinates are optional, unlike
    // the offered ones.
    keyed::putOptional(j, "requested_q", row.requestedQ);
    keyed::putOptional(j, "requested_r", row.requestedR);
    keyed::put(j, "offered_resources", row.offeredResources);
    keyed::put(j, "requested_resources", row.requestedResources);
    keyed::put(j, "status", row.status);
    rowcoding::putOptionalDate(j, "created_at", row.createdAt);
}

void from_json(const ParsedJson& j, SupabaseTileTradeOfferRow& row) {
    using namespace rowcoding;
    SupabaseTileTradeOfferRow out;
    out.id = required<std::string>(j, {"id"});
    out.shardId = valueOr<std::string>(j, {"shard_id"}, "shard:0:0");
    out.proposerId = required<std::string>(j, {"proposer_id"});
    out.recipientId = required<std::string>(j, {"recipient_id"});
    out.offeredQ = required<keyed::GridCoordinate>(j, {"offered_q"});
    out.offeredR = required<keyed::GridCoordinate>(j, {"offered_r"});
    // The two halves are read independently and nothing here ties them together, so code using the
    // requested tile has to check both.
    out.requestedQ = optional<keyed::GridCoordinate>(j, {"requested_q"});
    out.requestedR = optional<keyed::GridCoordinate>(j, {"requested_r"});
    out.offeredResources = valueOr<ResourceBundle>(j, {"offered_resources"}, {});
    out.requestedResources = valueOr<ResourceBundle>(j, {"requested_resources"}, {});
    // An offer without a status counts as pending, whereas a trade route without one counts as
    // active.
    out.status = valueOr<std::string>(j, {"status"}, "pending");
    out.createdAt = optionalDate(j, {"created_at"});
    row = std::move(out);
}

} // namespace tessavo
