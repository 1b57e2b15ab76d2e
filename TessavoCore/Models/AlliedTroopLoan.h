#pragma once

#include "Foundation/Json.h"
#include "Models/HexCoordinate.h"

#include <cstdint>
#include <string>

namespace tessavo {

// HX that one faction has placed on an allied faction's tile and can recall.
struct AlliedTroopLoan {
    std::string id;
    std::string lenderID;
    std::string borrowerID;
    HexCoordinate sourceCoordinate;
    HexCoordinate targetCoordinate;
    // At least 1 when made through the constructor; a stored value is read as it is.
    std::int64_t loanedHX = 1;
    std::int64_t createdTurn = 0;

    AlliedTroopLoan() = default;
    AlliedTroopLoan(std::string id, std::string lenderID, std::string borrowerID, HexCoordinate sourceCoordinate,
                    HexCoordinate targetCoordinate, std::int64_t loanedHX, std::int64_t createdTurn);

    bool operator==(const AlliedTroopLoan&) const = default;
};

void to_json(Json& j, const AlliedTroopLoan& loan);
void from_json(const ParsedJson& j, AlliedTroopLoan& loan);

} // namespace tessavo
