#pragma once

// The PostgREST forms of the hosted backend: query values, list and logic-tree filters, request bodies and the
// decoding of answers.

#include "Backend/BackendRowStore.h"
#include "Backend/SupabaseRestTransport.h"
#include "Foundation/Date.h"
#include "Foundation/Keyed.h"

#include <QByteArray>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace tessavo {
class RandomSource;
}

namespace tessavo::rest {

// "name=value&..." with every name and value percent-encoded (only letters, digits and "-._~" stay), so that
// "&", "+", "#", "=" and "," inside a value cannot change the query.
QByteArray encodeQuery(const QueryItems& items);

// "in.(" + each value as PostgREST quotes it ("…" with \ and " escaped), joined by "," + ")".
std::string inFilter(const std::vector<std::string>& values);

// An identifier that goes into an or=(…) logic tree must not be able to change the tree: only letters,
// digits, "-", "_", ":" and "." pass; anything else (or nothing) fails with the URL error badURL before
// anything is sent.
void requireLogicTreeIdentifier(const std::string& identifier);

// "(a.eq.<id>,b.eq.<id>)" for an identifier that passed requireLogicTreeIdentifier.
std::string eitherColumnEquals(std::string_view columnA, std::string_view columnB, const std::string& identifier);

// The query items of a row query: one per filter ("eq.", "in.(…)", "not.is.null", "or=(…)"), then "select",
// "order" and "limit".
QueryItems queryItems(const RowQuery& query);

// The compact JSON text; a BackendError when the value holds text that is not UTF-8.
QByteArray body(const Json& json);

// The body as UTF-8 text, or none when it is not valid UTF-8.
std::optional<std::string> utf8Text(const QByteArray& body);

bool hasStatus(const HTTPAnswer& answer, std::initializer_list<int> statuses);
bool isSuccess(const HTTPAnswer& answer);

// The body parsed; text nesting deeper than any form the game reads is refused before a tree is built.
inline ParsedJson parseBody(const QByteArray& data) {
    return keyed::parseJson(std::string_view(data.constData(), static_cast<std::size_t>(data.size())));
}

// The rows of an answer already parsed; any row that does not read fails the whole answer.
template <typename Row, typename Decode>
std::vector<Row> rowsOf(const ParsedJson& json, Decode decode) {
    keyed::requireArray(json);
    std::vector<Row> rows;
    rows.reserve(json.size());
    for (std::size_t i = 0; i < json.size(); ++i) {
        try {
            rows.push_back(decode(json[i]));
        } catch (const DecodingError& e) {
            throw e.prefixed("[" + std::to_string(i) + "]");
        }
    }
    return rows;
}

// Decodes a JSON array of rows; any row that does not read fails the whole answer.
template <typename Row, typename Decode>
std::vector<Row> decodeRows(const QByteArray& data, Decode decode) {
    return rowsOf<Row>(parseBody(data), decode);
}

template <typename Row>
std::vector<Row> decodeRows(const QByteArray& data) {
    return decodeRows<Row>(data, [](const ParsedJson& json) { return keyed::decodeValue<Row>(json); });
}

// Shard events read at `readAt`: a row without an id gets a fresh one from `random`, without a time `readAt`.
std::vector<SupabaseShardEventRow> decodeShardEventRows(const QByteArray& data, Date readAt, RandomSource& random);
std::vector<SupabaseShardEventRow> shardEventRowsOf(const ParsedJson& json, Date readAt, RandomSource& random);

} // namespace tessavo::rest
