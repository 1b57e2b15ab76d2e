/*
 * Stores a date as one bare number; reading refuses anything that is not numeric.
 */
#include "Foundation/Date.h"

#include "Foundation/Keyed.h"

namespace tessavo {

void to_json(Json& j, const Date& date) { j = date.timeIntervalSinceReferenceDate; }

void from_json(const ParsedJson& j, Date& date) { date = Date(keyed::decodeValue<double>(j)); }

} // namespace tessavo
