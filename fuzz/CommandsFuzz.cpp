// Keyed forms of commands and what travels with them: actions, envelopes, acknowledgements, combat
// resolutions, diplomatic actions and presentation events. The first byte picks the form. Whatever reads
// survives its keyed form, and an action's payload, shard and event texts can be worked out.

#include "FuzzSupport.h"

#include "Backend/ActionPayloadMapping.h"
#include "Dispatch/ActionDispatchAck.h"
#include "Dispatch/GameCommandEnvelope.h"
#include "Dispatch/GamePresentationEvent.h"
#include "Models/DiplomaticAction.h"

using namespace tessavo;

namespace {

template <typename T>
std::optional<T> read(std::string_view text) {
    try {
        T value = keyed::decodeValue<T>(keyed::parseJson(text));
        fuzz::requireRoundTrip(value, "a command's keyed form reads back unchanged");
        return value;
    } catch (const DecodingError&) {
        return std::nullopt;
    }
}

void useAction(const GameAction& action) {
    (void)action.shardID(HexShardID{0, 0});
    (void)actionToRPCPayload(action, 1, std::nullopt, std::nullopt, 0.5).dump();
    (void)eventPayload(action, std::nullopt);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text = fuzz::textOf(data, size);
    switch (fuzz::pick(text, 6)) {
    case 0:
        if (const auto action = read<GameAction>(text)) useAction(*action);
        break;
    case 1:
        if (const auto envelope = read<GameCommandEnvelope>(text)) useAction(envelope->action);
        break;
    case 2: (void)read<ActionDispatchAck>(text); break;
    case 3: (void)read<CombatResolution>(text); break;
    case 4: (void)read<DiplomaticAction>(text); break;
    default: (void)read<GamePresentationEvent>(text); break;
    }
    return 0;
}
