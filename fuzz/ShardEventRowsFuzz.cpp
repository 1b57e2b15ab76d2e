// Rows of "shard_events", which any other client can write: read as the polling loop reads them, then
// translated into the events the screens animate.

#include "FuzzSupport.h"

#include "Backend/SupabaseShardEventRow.h"
#include "Dispatch/GameActionDispatcher.h"
#include "Foundation/Random.h"

using namespace tessavo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ParsedJson rows;
    try {
        rows = keyed::parseJson(fuzz::textOf(data, size));
        keyed::requireArray(rows);
    } catch (const DecodingError&) {
        return 0;
    }
    SeededRandomSource random(size);
    for (const auto& json : rows) {
        try {
            const auto row = SupabaseShardEventRow::decode(json, Date(700000000), random);
            const RegionShardEvent event = row.toRegionShardEvent();
            fuzz::requireRoundTrip(event, "a shard event survives its keyed form");
            (void)GameActionDispatcher::translateRemoteEvent(event);
            (void)Json(row).dump();
        } catch (const DecodingError&) {
        }
    }
    return 0;
}
