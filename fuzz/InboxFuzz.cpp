// The saved inbox: a list whose items that do not read are dropped alone; those kept survive their keyed form.

#include "FuzzSupport.h"

#include "Models/InboxItem.h"

using namespace tessavo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ParsedJson list;
    try {
        list = keyed::parseJson(fuzz::textOf(data, size));
    } catch (const DecodingError&) {
        return 0;
    }
    for (const auto& item : InboxItem::decodeList(list))
        fuzz::requireRoundTrip(item, "an inbox item reads back unchanged");
    return 0;
}
