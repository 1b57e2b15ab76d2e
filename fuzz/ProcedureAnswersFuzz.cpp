// Answers of the backend's procedures (the action procedure's verdict and combat outcome) and the realtime
// websocket's text frames.

#include "FuzzSupport.h"

#include "Backend/ActionPayloadMapping.h"
#include "Backend/RealtimeChannel.h"

using namespace tessavo;

// libFuzzer calls this once per input, and the return value must stay 0 because other values have
// a meaning of their own to the fuzzer.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::textOf(data, size);
    (void)realtime::isChangeMessage(text);
    // With exceptions switched off, malformed text comes back as a discarded value, so it leaves
    // at the next line instead of throwing.
    const ParsedJson answer = ParsedJson::parse(text.begin(), text.end(), nullptr, false);
    if (answer.is_discarded()) return 0;
    // The attack is fixed, from {0, 0} to {1, 0}, so that a difference in the result can come from
    // the answer alone.
    const GameAction attack = GameAction::LaunchTacticalAttack{"p", {0, 0}, {1, 0}, 3};
    if (const auto resolution = parseCombatResolution(answer, attack))
        fuzz::requireRoundTrip(*resolution, "a combat outcome reads back unchanged");
    (void)stringifyJSONDictionary(answer);
    // An answer may also parse as an array, a number or a string; named members are looked up just
    // in an object.
    if (answer.is_object()) {
        (void)integerMember(answer, "seqId");
        (void)integerMember(answer, "attack_score");
    }
    return 0;
}
