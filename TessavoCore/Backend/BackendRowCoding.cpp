#include "Backend/BackendRowCoding.h"

namespace tessavo::rowcoding {

Found firstPresent(const Json& object, Keys keys) {
    for (const auto key : keys)
        if (const Json* value = keyed::member(object, key)) return {key, value};
    return {};
}

std::optional<Date> optionalDate(const Json& object, Keys keys) {
    keyed::requireObject(object);
    const Found found = firstPresent(object, keys);
    if (!found.value) return std::nullopt;
    try {
        return decodePostgresDate(*found.value);
    } catch (const DecodingError& e) {
        throw e.prefixed(found.key);
    }
}

std::string dateText(Date date) { return PostgresDateFormatterBox::shared().isoString(date); }

void putOptionalDate(Json& object, std::string_view key, const std::optional<Date>& date) {
    if (date) object[std::string(key)] = dateText(*date);
}

} // namespace tessavo::rowcoding
