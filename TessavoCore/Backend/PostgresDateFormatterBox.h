#pragma once

#include "Foundation/Date.h"

#include <optional>
#include <string>
#include <string_view>

namespace tessavo {

// Reads the timestamp texts a Postgres server prints ("2024-05-01 12:34:56.789123+00",
// "2024-05-01T12:34:56+05:30", ...) and writes the ISO forms the client sends. Stateless, so one shared
// instance serves every thread without a lock.
class PostgresDateFormatterBox {
public:
    static const PostgresDateFormatterBox& shared();

    // The point in time the text denotes, or none for anything that is not a valid timestamp.
    std::optional<Date> parse(std::string_view text) const;

    // "2024-05-01T12:34:56.789Z": UTC with milliseconds (the polling filter's time bound).
    std::string isoFractionalString(Date date) const;
    // "2024-05-01T12:34:56Z": UTC, whole seconds (row bodies and upserts).
    std::string isoString(Date date) const;
};

// The decoding of a timestamp column: the text as a Date, or a DecodingError
// "Invalid Postgres ISO-8601 timestamp: <text>".
Date decodePostgresDate(const ParsedJson& value);

} // namespace tessavo
