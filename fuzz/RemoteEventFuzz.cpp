// The translation of other clients' shard events, fed directly (not through a row, whose reader bounds the
// coordinate): one line "<event type>[ <q> <r>]" and then "key=value" lines of the payload. Whatever the
// numbers, the translation gives an event or none and never fails.

#include "FuzzSupport.h"

#include "Dispatch/GameActionDispatcher.h"

#include <charconv>
#include <string>

using namespace tessavo;

namespace {

std::string_view nextLine(std::string_view& rest) {
    const auto end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    return line;
}

std::optional<std::int64_t> integer(std::string_view& line) {
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(line.data(), line.data() + line.size(), value);
    if (ec != std::errc{}) return std::nullopt;
    line.remove_prefix(static_cast<std::size_t>(end - line.data()));
    return value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view rest = fuzz::textOf(data, size);
    std::string_view head = nextLine(rest);
    RegionShardEvent event;
    event.message = "m";
    const auto space = head.find(' ');
    event.eventType = std::string(head.substr(0, space));
    if (space != std::string_view::npos) {
        head.remove_prefix(space);
        const auto q = integer(head);
        const auto r = integer(head);
        if (q && r) event.affectedCoordinate = HexCoordinate{*q, *r};
    }
    std::map<std::string, std::string> payload;
    while (!rest.empty()) {
        const std::string_view line = nextLine(rest);
        const auto equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        payload.insert_or_assign(std::string(line.substr(0, equals)), std::string(line.substr(equals + 1)));
    }
    event.payload = std::move(payload);
    (void)GameActionDispatcher::translateRemoteEvent(event);
    return 0;
}
