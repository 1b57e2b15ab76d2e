// Rows of "players" as the backend answers them; every row read survives its own keyed form.

#include "FuzzSupport.h"

#include "Backend/SupabasePlayerRow.h"

#include <vector>

using namespace tessavo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<SupabasePlayerRow> rows;
    try {
        rows = keyed::decodeValue<std::vector<SupabasePlayerRow>>(keyed::parseJson(fuzz::textOf(data, size)));
    } catch (const DecodingError&) {
        return 0;
    }
    for (const auto& row : rows) fuzz::requireRoundTrip(row, "a player row survives its keyed form");
    return 0;
}
