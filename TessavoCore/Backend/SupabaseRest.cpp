/*
 * Builds requests in the backend's filter syntax and judges and decodes its answers. queryItems
 * turns a RowQuery into name and value pairs, quoting list values on the way, and encodeQuery
 * percent-encodes such pairs afterwards, so the two kinds of escaping stay separate. The functions
 * share no state.
 */
#include "Backend/SupabaseRest.h"

#include "Backend/BackendError.h"

#include <QStringDecoder>

#include <algorithm>

namespace tessavo::rest {

std::optional<std::string> utf8Text(const QByteArray& body) {
    // Stateless makes a sequence cut off at the end of the body an error instead of holding it
    // back for a later call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The type must be QString, not auto: decode returns a lazy object, and hasError is meaningful
    // only once the conversion has run.
    const QString text = decoder.decode(body);
    if (decoder.hasError()) return std::nullopt;
    return text.toStdString();
}

QByteArray encodeQuery(const QueryItems& items) {
    QByteArray query;
    for (const auto& [name, value] : items) {
        // The query is never empty after the first pair, since "=" is added even for an empty
        // name.
        if (!query.isEmpty()) query += '&';
        query += QByteArray::fromStdString(name).toPercentEncoding();
        query += '=';
        query += QByteArray::fromStdString(value).toPercentEncoding();
    }
    return query;
}

// The values a"b and c give in.("a\"b","c"), and an empty list gives in.().
std::string inFilter(const std::vector<std::string>& values) {
    std::string out = "in.(";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) out += ',';
        out += '"';
        for (const char c : values[i]) {
            // Going byte by byte is enough, because no byte of a multi-byte UTF-8 character equals
            // a quote or backslash.
            if (c == '"' || c == '\\') out += '\\';
            out += c;
        }
        out += '"';
    }
    return out + ")";
}

void requireLogicTreeIdentifier(const std::string& identifier) {
    // The explicit ranges do not depend on the locale, and bytes of non-ASCII letters fail them.
    const auto allowed = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
               c == '_' || c == ':' || c == '.';
    };
    // all_of is true for an empty range, so the empty identifier needs its own test.
    if (identifier.empty() || !std::all_of(identifier.begin(), identifier.end(), allowed))
        throw urlError(URLErrorCode::badURL, "The identifier \"" + identifier +
                                                 "\" cannot be used in a backend filter.");
}

// Only the identifier is checked; the column names are inserted as given.
std::string eitherColumnEquals(std::string_view columnA, std::string_view columnB, const std::string& identifier) {
    requireLogicTreeIdentifier(identifier);
    std::string filter = "(";
    filter.append(columnA).append(".eq.").append(identifier).append(",");
    filter.append(columnB).append(".eq.").append(identifier).append(")");
    return filter;
}

QueryItems queryItems(const RowQuery& query) {
    QueryItems items;
    for (const RowFilter& filter : query.filters) {
        switch (filter.kind) {
        // This case and eitherEquals read the first value, so such filters must carry at least
        // one; oneOf also accepts none.
        case RowFilter::Kind::equals: items.emplace_back(filter.column, "eq." + filter.values.front()); break;
        case RowFilter::Kind::oneOf: items.emplace_back(filter.column, inFilter(filter.values)); break;
        case RowFilter::Kind::notNull: items.emplace_back(filter.column, "not.is.null"); break;
        case RowFilter::Kind::eitherEquals:
            items.emplace_back("or", eitherColumnEquals(filter.column, filter.otherColumn, filter.values.front()));
            break;
        }
    }
    if (query.columns) items.emplace_back("select", *query.columns);
    if (query.order) items.emplace_back("order", query.order->column + (query.order->descending ? ".desc" : ".asc"));
    if (query.limit) items.emplace_back("limit", std::to_string(*query.limit));
    return items;
}

QByteArray body(const Json& json) {
    try {
        return QByteArray::fromStdString(json.dump());
    } catch (const Json::exception&) {
        // Text that is not UTF-8 has no JSON form: fail as a request that could not be formed.
        throw urlError(URLErrorCode::unknown, "The request body could not be encoded.");
    }
}

bool hasStatus(const HTTPAnswer& answer, std::initializer_list<int> statuses) {
    if (!answer.statusCode) return false;
    return std::find(statuses.begin(), statuses.end(), *answer.statusCode) != statuses.end();
}

// An answer without a status code counts as a failure; 204 passes and 304 does not.
bool isSuccess(const HTTPAnswer& answer) {
    return answer.statusCode && *answer.statusCode >= 200 && *answer.statusCode <= 299;
}

std::vector<SupabaseShardEventRow> decodeShardEventRows(const QByteArray& data, Date readAt, RandomSource& random) {
    return shardEventRowsOf(parseBody(data), readAt, random);
}

// Rows are decoded in array order, so they also draw from the random source in that order.
std::vector<SupabaseShardEventRow> shardEventRowsOf(const ParsedJson& json, Date readAt, RandomSource& random) {
    return rowsOf<SupabaseShardEventRow>(
        json, [&](const ParsedJson& row) { return SupabaseShardEventRow::decode(row, readAt, random); });
}

} // namespace tessavo::rest
