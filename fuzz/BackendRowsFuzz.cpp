// The other rows the backend answers with: shards, raider camps and patrols, diplomatic relations, trade
// routes, troop loans, tile trade offers and the display-name check. The first byte picks the table.

#include "FuzzSupport.h"

#include "Backend/SupabaseDiplomacyRows.h"
#include "Backend/SupabasePlayerForms.h"
#include "Backend/SupabaseShardRows.h"

#include <vector>

using namespace tessavo;

namespace {

// Rows without a written form (the display-name check) are only read.
template <typename Row, bool written = true>
void readRows(std::string_view text) {
    std::vector<Row> rows;
    try {
        rows = keyed::decodeValue<std::vector<Row>>(keyed::parseJson(text));
    } catch (const DecodingError&) {
        return;
    }
    if constexpr (written)
        for (const auto& row : rows) fuzz::requireRoundTrip(row, "a backend row survives its keyed form");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text = fuzz::textOf(data, size);
    switch (fuzz::pick(text, 8)) {
    case 0: readRows<SupabaseWorldShardRow>(text); break;
    case 1: readRows<SupabaseRaiderCampRow>(text); break;
    case 2: readRows<SupabaseRaiderPatrolRow>(text); break;
    case 3: readRows<SupabaseDiplomaticRelationRow>(text); break;
    case 4: readRows<SupabaseTradeRouteRow>(text); break;
    case 5: readRows<SupabaseAlliedTroopLoanRow>(text); break;
    case 6: readRows<SupabaseTileTradeOfferRow>(text); break;
    default: (readRows<SupabasePlayerNameRow, false>(text)); break;
    }
    return 0;
}
