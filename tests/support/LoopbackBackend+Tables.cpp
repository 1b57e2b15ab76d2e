// The tables and procedures behind the loopback double's REST routes.

#include "support/LoopbackBackend.h"
#include "support/LoopbackBackendWire.h"

#include "Backend/PostgresDateFormatterBox.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace tessavo::testing {

namespace {

// The text a cell compares as in a filter.
std::optional<std::string> cellText(const Json& row, const std::string& column) {
    // A missing column and a JSON null both give nullopt, so filters treat them alike. Other
    // values become plain text: the number 42 gives "42" and true gives "true".
    const auto it = row.find(column);
    if (it == row.end() || it->is_null()) return std::nullopt;
    // dump() would put quotes around a string, and the filter value has none.
    if (it->is_string()) return it->get<std::string>();
    if (it->is_boolean()) return it->get<bool>() ? "true" : "false";
    return it->dump();
}

// Splits at the commas that are outside double quotes and parentheses.
std::vector<std::string> splitTopLevel(const std::string& text) {
    // The text a,"b,c",in.(1,2) gives three parts: a, then "b,c" with its quotes still on, then
    // in.(1,2). Quotes are left for unquote to remove.
    std::vector<std::string> parts;
    std::string current;
    int depth = 0;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            current += c;
            // The escaped character is taken along with its backslash, so an escaped quote does
            // not end the quoted text.
            if (c == '\\' && i + 1 < text.size()) current += text[++i];
            else if (c == '"') quoted = false;
            continue;
        }
        if (c == '"') quoted = true;
        if (c == '(') ++depth;
        if (c == ')') --depth;
        if (c == ',' && depth == 0) {
            parts.push_back(current);
            current.clear();
            continue;
        }
        current += c;
    }
    // The last part has no comma after it. Empty text therefore gives one empty part, never an
    // empty list.
    parts.push_back(current);
    return parts;
}

// One member of an in.(...) list: a quoted text with backslash escapes, or a bare text.
std::string unquote(const std::string& item) {
    // The length test matters for a lone quote character, which is both first and last.
    if (item.size() < 2 || item.front() != '"' || item.back() != '"') return item;
    std::string out;
    for (std::size_t i = 1; i + 1 < item.size(); ++i) {
        // The backslash is skipped only if another character stands before the closing quote;
        // otherwise it is kept as text.
        if (item[i] == '\\' && i + 2 < item.size()) ++i;
        out += item[i];
    }
    return out;
}

using RowFilter = std::function<bool(const Json&)>;

// Compares as times when both texts are timestamps, otherwise as texts.
bool greaterThan(const std::string& cell, const std::string& bound) {
    // Both texts must parse. If just one is a timestamp, the two are compared as plain text.
    const auto& parser = PostgresDateFormatterBox::shared();
    const auto a = parser.parse(cell);
    const auto b = parser.parse(bound);
    if (a && b) return *a > *b;
    return cell > bound;
}

// "eq.v", "in.(...)", "gt.v", "gte.v", "is.null", "not.is.null" applied to one column.
RowFilter makeColumnFilter(const std::string& column, const std::string& expression) {
    // The expression is checked here, before a row is looked at, so an unsupported form fails even
    // on an empty table. The filters capture copies because they outlive the arguments.
    if (expression == "not.is.null")
        return [column](const Json& row) { return cellText(row, column).has_value(); };
    if (expression == "is.null")
        return [column](const Json& row) { return !cellText(row, column).has_value(); };
    if (expression.rfind("eq.", 0) == 0) {
        const std::string value = expression.substr(3);
        // An empty optional never equals a text, so a null cell fails even against "eq." with
        // nothing after it, which matches only an empty string.
        return [column, value](const Json& row) { return cellText(row, column) == value; };
    }
    if (expression.rfind("gt.", 0) == 0) {
        const std::string value = expression.substr(3);
        return [column, value](const Json& row) {
            const auto cell = cellText(row, column);
            return cell && greaterThan(*cell, value);
        };
    }
    if (expression.rfind("gte.", 0) == 0) {
        const std::string value = expression.substr(4);
        return [column, value](const Json& row) {
            const auto cell = cellText(row, column);
            // "Not less than" is written as "the bound is not greater than the cell", so equal
            // values pass: with both at "5", neither is greater. Null cells fail.
            return cell && !greaterThan(value, *cell);
        };
    }
    if (expression.rfind("in.(", 0) == 0 && expression.back() == ')') {
        std::set<std::string> members;
        // Five characters go: the four of "in.(" and the closing parenthesis. in.(a,b) has 8
        // characters, so 3 are taken from position 4, giving a,b.
        for (const auto& item : splitTopLevel(expression.substr(4, expression.size() - 5))) members.insert(unquote(item));
        return [column, members](const Json& row) {
            const auto cell = cellText(row, column);
            return cell && members.count(*cell) > 0;
        };
    }
    // answer() catches this and sends the text back as a 400 with PGRST100.
    throw std::runtime_error("unsupported filter " + column + "=" + expression);
}

// "(a.eq.x,b.eq.y)": any of the conditions.
RowFilter makeOrFilter(const std::string& expression) {
    if (expression.size() < 2 || expression.front() != '(' || expression.back() != ')')
        throw std::runtime_error("malformed or=" + expression);
    std::vector<RowFilter> conditions;
    for (const auto& part : splitTopLevel(expression.substr(1, expression.size() - 2))) {
        // The first dot ends the column name; later ones belong to the expression.
        // updated_at.gt.2024-05-01T12:34:56.000Z splits into updated_at and the rest, fraction
        // included.
        const auto dot = part.find('.');
        if (dot == std::string::npos) throw std::runtime_error("malformed condition " + part);
        conditions.push_back(makeColumnFilter(part.substr(0, dot), part.substr(dot + 1)));
    }
    return [conditions](const Json& row) {
        return std::any_of(conditions.begin(), conditions.end(), [&](const RowFilter& f) { return f(row); });
    };
}

// These query names are not columns. Without this list, select=id would be taken for a filter on a
// column named select and throw.
const std::set<std::string> kReservedQueryNames = {"select", "order", "limit", "offset", "on_conflict", "columns"};

// The conditions are joined with "and", and a name that occurs twice adds two conditions. With no
// conditions each row matches, so a DELETE without filters empties the table.
RowFilter makeFilter(const RecordedRequest& request) {
    std::vector<RowFilter> filters;
    for (const auto& [name, value] : request.query) {
        if (kReservedQueryNames.count(name)) continue;
        filters.push_back(name == "or" ? makeOrFilter(value) : makeColumnFilter(name, value));
    }
    return [filters](const Json& row) {
        return std::all_of(filters.begin(), filters.end(), [&](const RowFilter& f) { return f(row); });
    };
}

std::string normalizedName(const std::string& name) {
    std::string out;
    bool pendingBlank = false;
    for (const unsigned char c : name) {
        if (std::isspace(c)) {
            // A blank is only noted here and written once another character follows. Runs shrink
            // to one blank and both ends are trimmed: "  Red   Fox " becomes "red fox".
            pendingBlank = !out.empty();
            continue;
        }
        if (pendingBlank) out += ' ';
        pendingBlank = false;
        out += static_cast<char>(std::tolower(c));
    }
    return out;
}

} // namespace

using loopback::errorBody;

// A GET filters, sorts, limits and then projects. Bad filters, bad JSON and a limit that is not a
// number throw, and answer() turns that into a 400.
LoopbackAnswer LoopbackBackend::answerTable(const RecordedRequest& request, Table& table, const std::string& name) {
    if (request.method == "GET") {
        const auto filter = makeFilter(request);
        std::vector<Json> matched;
        for (const auto& row : table.rows)
            if (filter(row)) matched.push_back(row);
        // Sorting uses whole rows, before the projection, so a request can order by a column it
        // does not select.
        if (const auto order = request.queryValue("order")) {
            // "updated_at.desc" gives the column updated_at, descending. Without a dot the whole
            // text is the column and the order is ascending.
            const auto dot = order->rfind('.');
            const std::string column = order->substr(0, dot);
            const bool descending = dot != std::string::npos && order->substr(dot + 1) == "desc";
            // Rows with equal cells keep their stored order. A missing or null cell compares as
            // empty text, so it comes first when ascending and last when descending.
            std::stable_sort(matched.begin(), matched.end(), [&](const Json& a, const Json& b) {
                const std::string x = cellText(a, column).value_or(""), y = cellText(b, column).value_or("");
                return descending ? greaterThan(x, y) : greaterThan(y, x);
            });
        }
        if (const auto limit = request.queryValue("limit"))
            if (matched.size() > std::stoul(*limit)) matched.resize(std::stoul(*limit));
        Json out = Json::array();
        const auto select = request.queryValue("select").value_or("*");
        for (const auto& row : matched) {
            if (select == "*") {
                out.push_back(row);
                continue;
            }
            Json projected = Json::object();
            for (const auto& column : splitTopLevel(select))
                if (row.contains(column)) projected[column] = row.at(column);
            out.push_back(projected);
        }
        return LoopbackAnswer::json(200, out);
    }

    if (request.method == "DELETE") {
        const auto filter = makeFilter(request);
        // The answer is 204 whether or not a row matched.
        std::erase_if(table.rows, filter);
        return {204, {}};
    }

    if (request.method != "POST") return LoopbackAnswer::json(405, errorBody("PGRST117", "Unsupported HTTP method"));

    Json body = Json::parse(request.body.toStdString());
    std::vector<Json> incoming;
    if (body.is_array())
        for (const auto& row : body) incoming.push_back(row);
    else
        incoming.push_back(body);

    static const std::set<std::string> legacyTileColumns = {"coord_id", "q", "r", "shard_id", "hx", "biome",
                                                            "is_home_base", "starter_shield_turns", "updated_at",
                                                            "owner_id", "improvement"};
    static const std::set<std::string> reducedPlayerColumns = {"id", "username", "faction_name", "color_hex",
                                                               "reserve_hx", "updated_at", "home_q", "home_r"};
    // Null means that any column is accepted.
    const std::set<std::string>* allowed = nullptr;
    if (name == "hex_tiles" && legacyTileSchema_) allowed = &legacyTileColumns;
    if (name == "players" && playerSchemaRejectsNewColumns_) allowed = &reducedPlayerColumns;
    // All incoming rows are checked before the first one is stored, so a batch with an unknown
    // column leaves the table as it was.
    if (allowed)
        for (const auto& row : incoming)
            for (auto it = row.begin(); it != row.end(); ++it)
                if (!allowed->count(it.key()))
                    return LoopbackAnswer::json(
                        400, errorBody("PGRST204", "Could not find the '" + it.key() + "' column of '" + name +
                                                       "' in the schema cache"));

    const auto onConflict = request.queryValue("on_conflict");
    // Merging needs both the on_conflict parameter and exactly this header value; with either
    // missing, an existing key is a 409.
    const bool merge = onConflict && request.header("prefer") == "resolution=merge-duplicates";
    // The on_conflict text is used whole as one column name and replaces the table's own key for
    // this request.
    const std::string keyColumn = onConflict.value_or(table.keyColumn);
    // Each row is stored before the next is checked, so a key repeated within one batch meets the
    // row stored earlier.
    for (const auto& row : incoming) {
        const auto key = cellText(row, keyColumn);
        if (!key) return LoopbackAnswer::json(400, errorBody("23502", "null value in column \"" + keyColumn + "\""));
        if (name == "players" && row.contains("username") && row.at("username").is_string()) {
            const std::string wanted = normalizedName(row.at("username").get<std::string>());
            for (const auto& other : table.rows)
                if (cellText(other, "id") != key && other.contains("username") && other.at("username").is_string() &&
                    normalizedName(other.at("username").get<std::string>()) == wanted)
                    return LoopbackAnswer::json(
                        409, errorBody("23505", "duplicate key value violates unique constraint "
                                                "\"idx_players_unique_username_ci\""));
        }
        auto existing = std::find_if(table.rows.begin(), table.rows.end(),
                                     [&](const Json& r) { return cellText(r, keyColumn) == key; });
        if (existing == table.rows.end()) {
            table.rows.push_back(row);
        } else if (merge) {
            // Only the columns sent are overwritten; the others keep their stored values.
            for (auto it = row.begin(); it != row.end(); ++it) (*existing)[it.key()] = it.value();
        } else {
            return LoopbackAnswer::json(
                409, errorBody("23505", "duplicate key value violates unique constraint \"" + name + "_pkey\""));
        }
    }
    return {201, {}};
}

LoopbackAnswer LoopbackBackend::answerProcedure(const RecordedRequest& request, const std::string& name) {
    const auto it = procedures_.find(name);
    // A registered handler goes first, so it can also replace the fixed answers of the two tick
    // procedures.
    if (it != procedures_.end()) return it->second(Json::parse(request.body.toStdString()));
    if (name == "tick_shard_raiders" || name == "tick_shard_structures") return {204, {}};
    return LoopbackAnswer::json(
        404, errorBody("PGRST202", "Could not find the function public." + name + " in the schema cache"));
}

} // namespace tessavo::testing
