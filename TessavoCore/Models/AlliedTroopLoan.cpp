/*
 * Constructs troop loan records and converts them to and from JSON. The constructor enforces a
 * minimum amount, while reading fills the fields directly and so does not pass through that rule.
 * Writing and reading must use the same key names, or a saved loan cannot be restored.
 */
#include "Models/AlliedTroopLoan.h"

#include "Foundation/Keyed.h"

#include <algorithm>
#include <utility>

namespace tessavo {

// An amount of 0 or -5 becomes 1, and 40 stays 40. Inside the initialisers the bare names mean the
// parameters, which hide the members, so the strings are moved from the arguments.
AlliedTroopLoan::AlliedTroopLoan(std::string id, std::string lenderID, std::string borrowerID,
                                 HexCoordinate sourceCoordinate, HexCoordinate targetCoordinate,
                                 std::int64_t loanedHX, std::int64_t createdTurn)
    : id(std::move(id)), lenderID(std::move(lenderID)), borrowerID(std::move(borrowerID)),
      sourceCoordinate(sourceCoordinate), targetCoordinate(targetCoordinate),
      loanedHX(std::max<std::int64_t>(loanedHX, 1)), createdTurn(createdTurn) {}

void to_json(Json& j, const AlliedTroopLoan& l) {
    j = Json::object();
    keyed::put(j, "id", l.id);
    keyed::put(j, "lenderID", l.lenderID);
    keyed::put(j, "borrowerID", l.borrowerID);
    keyed::put(j, "sourceCoordinate", l.sourceCoordinate);
    keyed::put(j, "targetCoordinate", l.targetCoordinate);
    keyed::put(j, "loanedHX", l.loanedHX);
    keyed::put(j, "createdTurn", l.createdTurn);
}

// The loan is filled in place, so an exception midway leaves it partly updated.
void from_json(const ParsedJson& j, AlliedTroopLoan& l) {
    l.id = keyed::required<std::string>(j, "id");
    l.lenderID = keyed::required<std::string>(j, "lenderID");
    l.borrowerID = keyed::required<std::string>(j, "borrowerID");
    l.sourceCoordinate = keyed::required<HexCoordinate>(j, "sourceCoordinate");
    l.targetCoordinate = keyed::required<HexCoordinate>(j, "targetCoordinate");
    l.loanedHX = keyed::required<std::int64_t>(j, "loanedHX");
    l.createdTurn = keyed::required<std::int64_t>(j, "createdTurn");
}

} // namespace tessavo
