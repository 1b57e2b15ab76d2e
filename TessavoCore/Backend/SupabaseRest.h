#pragma once

// Pieces shared by the table operations of the backend client: query values, PostgREST list and logic-tree
// forms, row bodies and the decoding of answers.

#include "Backend/SupabaseGameServiceClient.h"
#include "Foundation/Keyed.h"

#include <QByteArray>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace tessavo::rest {

// The two columns the display-name check selects; both required.
struct PlayerUsernameCheckRow {
    std::string id;
    std::string username;
    bool operator==(const PlayerUsernameCheckRow&) const = default;
};
void from_json(const Json& j, PlayerUsernameCheckRow& row);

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

// The compact JSON text; a BackendError when the value holds text that is not UTF-8.
QByteArray body(const Json& json);

// The body as UTF-8 text, or none when it is not valid UTF-8.
std::optional<std::string> utf8Text(const QByteArray& body);

// "shard_id" = "eq.<shard key>", "select" = "*".
QueryItems shardQuery(const HexShardID& shard);

bool hasStatus(const HTTPAnswer& answer, std::initializer_list<int> statuses);

// Decodes a JSON array of rows; any row that does not read fails the whole answer.
template <typename Row, typename Decode>
std::vector<Row> decodeRows(const QByteArray& data, Decode decode) {
    const Json json = keyed::parseJson(std::string_view(data.constData(), static_cast<std::size_t>(data.size())));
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

template <typename Row>
std::vector<Row> decodeRows(const QByteArray& data) {
    return decodeRows<Row>(data, [](const Json& json) { return keyed::decodeValue<Row>(json); });
}

} // namespace tessavo::rest

namespace tessavo {

template <typename Row>
QCoro::Task<std::vector<Row>> SupabaseGameServiceClient::fetchOptionalTable(std::string table, QueryItems queryItems) {
    const HTTPAnswer answer = co_await get(table, queryItems, timeouts_.shardRead);
    if (rest::hasStatus(answer, {404, 400})) co_return std::vector<Row>{};
    validateHTTPResponse(answer);
    co_return rest::decodeRows<Row>(answer.body);
}

} // namespace tessavo
