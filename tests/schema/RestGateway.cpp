/*
 * Answers recorded HTTP requests the way a PostgREST server would, by turning each into one SQL
 * statement on the test cluster. The answer method picks the table or the procedure path; both
 * look up names in the catalog as the superuser, build SQL with a Statement that collects the
 * bound values, and run it through asClient under the client's role. Values travel as parameters,
 * while names go into the SQL text after passing identifier. A request that cannot be translated
 * throws a RestError from whatever depth, and answer turns it into the JSON reply; database errors
 * are mapped by statusOf instead.
 */
#include "schema/RestGateway.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

namespace tessavo::testing {

namespace {

// Thrown by refuse and caught in answer. It does not derive from std::exception, so handlers for
// that type let it pass.
struct RestError {
    int status;
    Json body;
};

Json errorBody(const std::string& code, const std::string& message, const std::string& details = {}) {
    // Empty details become JSON null rather than an empty string.
    return Json{{"code", code}, {"message", message}, {"details", details.empty() ? Json() : Json(details)},
                {"hint", nullptr}};
}

[[noreturn]] void refuse(int status, const std::string& code, const std::string& message) {
    throw RestError{status, errorBody(code, message)};
}

// The REST layer's status for a database error.
int statusOf(const std::string& state) {
    // These two must be tested before the general "23" prefix below. A duplicate key, 23505, gives
    // 409, while a failed check constraint, 23514, falls through to 400.
    if (state == "23505" || state == "23503") return 409;
    if (state == "42501") return 401;  // the anonymous role: "not authenticated"
    if (state == "42P01" || state == "42883") return 404;
    if (state.starts_with("22") || state.starts_with("23") || state == "P0001" || state == "42703") return 400;
    return 500;
}

// Names cannot be bound as parameters, so this check is what keeps request text from changing the
// SQL. Only lower-case letters, digits and underscores pass, so nothing inside needs escaping, and
// the quotes let reserved words such as order serve as column names. Anything else, the empty name
// included, ends the request with 400.
std::string identifier(const std::string& name) {
    const bool plain = !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return std::islower(c) || std::isdigit(c) || c == '_';
    });
    if (!plain) refuse(400, "PGRST100", "unexpected name \"" + name + "\"");
    return "\"" + name + "\"";
}

// Splits at the commas that are outside double quotes and parentheses.
std::vector<std::string> splitTopLevel(const std::string& text) {
    // Starting with one part means that empty text yields one empty item, not an empty list.
    // Quotes and parentheses stay in the parts: a,"b,c",(d,e) gives a, then "b,c", then (d,e).
    std::vector<std::string> parts(1);
    int depth = 0;
    bool quoted = false;
    for (char c : text) {
        if (c == '"') quoted = !quoted;
        if (!quoted && c == '(') ++depth;
        if (!quoted && c == ')') --depth;
        if (!quoted && depth == 0 && c == ',') {
            parts.emplace_back();
            continue;
        }
        parts.back() += c;
    }
    return parts;
}

std::string unwrap(const std::string& text) {
    if (text.size() < 2 || text.front() != '(' || text.back() != ')') refuse(400, "PGRST100", "expected a list: " + text);
    return text.substr(1, text.size() - 2);
}

// Builds the pieces of one SQL statement and numbers its parameters as they are added. The params
// must be sent in that same order, together with the text that holds their placeholders.
class Statement {
public:
    explicit Statement(std::string table) : table_(std::move(table)) {}

    // The number is the size after adding, so the first value becomes $1. Pieces may be put into
    // the SQL in another order than they were made, since each carries its own number.
    std::string param(std::string value) {
        params.emplace_back(std::move(value));
        return "$" + std::to_string(params.size());
    }
    // The full qualification is needed in the PATCH statement, where the table and pgrst_body have
    // the same column names and a bare name would be ambiguous.
    std::string column(const std::string& name) const {
        return "\"public\"." + identifier(table_) + "." + identifier(name);
    }

    // "<operator>.<operand>" on a column, as the filter grammar writes it.
    std::string condition(const std::string& name, const std::string& filter) {
        // Only the first dot separates, so eq.1.5 compares with 1.5. For not, the rest is again a
        // complete filter: not.in.(1,2) recurses with in.(1,2) and becomes NOT (column = ANY
        // ($1)), with {"1","2"} as the value.
        const auto dot = filter.find('.');
        if (dot == std::string::npos) refuse(400, "PGRST100", "unexpected filter " + filter);
        const std::string op = filter.substr(0, dot), operand = filter.substr(dot + 1);
        if (op == "not") return "NOT (" + condition(name, operand) + ")";
        static const std::map<std::string, std::string> comparisons{{"eq", "="},  {"neq", "<>"}, {"gt", ">"},
                                                                   {"gte", ">="}, {"lt", "<"},   {"lte", "<="}};
        if (const auto it = comparisons.find(op); it != comparisons.end())
            return column(name) + " " + it->second + " " + param(operand);
        if (op == "is") {
            // IS takes a keyword, not a parameter, so the operand goes into the SQL text and must
            // be one of these three words.
            if (operand != "null" && operand != "true" && operand != "false")
                refuse(400, "PGRST100", "unexpected operand of is: " + operand);
            return column(name) + " IS " + operand;
        }
        if (op == "in") {
            // The whole list is sent as one array literal in a single parameter. Each item is
            // quoted, so a comma inside it does not split it and the word NULL stays text; quotes
            // and backslashes get a backslash in front. The array size exceeds 1 once something
            // follows the opening brace, which decides on the comma.
            std::string array = "{";
            for (auto item : splitTopLevel(unwrap(operand))) {
                if (item.size() >= 2 && item.front() == '"' && item.back() == '"') item = item.substr(1, item.size() - 2);
                std::string escaped;
                for (char c : item) {
                    if (c == '"' || c == '\\') escaped += '\\';
                    escaped += c;
                }
                array += (array.size() > 1 ? ",\"" : "\"") + escaped + "\"";
            }
            return column(name) + " = ANY (" + param(array + "}") + ")";
        }
        refuse(400, "PGRST100", "unknown operator " + op);
    }

    // Every filter item of the query, joined by AND ("or" holds a list of column filters).
    std::string where(const RecordedRequest& request) {
        // These keys steer the query and are not columns, so they must not become filters. A
        // column with one of these names cannot be filtered on.
        static const std::set<std::string> reserved{"select", "order", "limit", "offset", "on_conflict", "columns"};
        std::vector<std::string> conditions;
        for (const auto& [name, value] : request.query) {
            if (reserved.count(name)) continue;
            if (name == "or") {
                std::string any;
                // For or=(a.eq.1,b.is.null) the items are a.eq.1 and b.is.null, each cut at its
                // first dot into column and filter. The parentheses around the result are needed
                // because AND binds tighter than OR.
                for (const auto& item : splitTopLevel(unwrap(value))) {
                    const auto dot = item.find('.');
                    if (dot == std::string::npos) refuse(400, "PGRST100", "unexpected filter " + item);
                    any += (any.empty() ? "" : " OR ") + condition(item.substr(0, dot), item.substr(dot + 1));
                }
                conditions.push_back("(" + any + ")");
            } else {
                conditions.push_back(condition(name, value));
            }
        }
        std::string out;
        // Without filters the text is empty, and the statement then covers every row that the role
        // may reach.
        for (const auto& c : conditions) out += (out.empty() ? " WHERE " : " AND ") + c;
        return out;
    }

    std::vector<std::optional<std::string>> params;

private:
    std::string table_;
};

} // namespace

SqlResult RestGateway::asClient(const std::string& sql, const std::vector<std::optional<std::string>>& params,
                                const std::string& method, const std::string& path) {
    // The role and the settings are local to this transaction, so after COMMIT or ROLLBACK the
    // connection is the superuser's again, as the catalog lookups expect. If setting the role
    // fails, PostgreSQL rejects the rest of the aborted transaction, so the client's statement
    // does not run with superuser rights. SQL code such as row policies can read the claims
    // through current_setting.
    cluster_.exec("BEGIN");
    cluster_.exec("SET LOCAL ROLE " + role_);
    const Json claims{{"role", role_}, {"iss", "supabase"}};
    cluster_.exec("SELECT set_config('request.jwt.claims', $1, true), set_config('request.method', $2, true), "
                  "set_config('request.path', $3, true)",
                  {claims.dump(), method, path});
    auto result = cluster_.exec(sql, params);
    cluster_.exec(result.ok() ? "COMMIT" : "ROLLBACK");
    return result;
}

LoopbackAnswer RestGateway::answer(const RecordedRequest& request) {
    try {
        if (request.route.starts_with("rpc/")) return answerProcedure(request, request.route.substr(4));
        return answerTable(request, request.route);
    } catch (const RestError& error) {
        return LoopbackAnswer::json(error.status, error.body);
    }
}

LoopbackAnswer RestGateway::answerTable(const RecordedRequest& request, const std::string& table) {
    // A malformed table name is refused here with 400, before the lookup can answer 404 for an
    // unknown one.
    const std::string qualified = "\"public\"." + identifier(table);
    std::set<std::string> columns;
    for (const auto& row : cluster_.exec("SELECT column_name FROM information_schema.columns "
                                         "WHERE table_schema = 'public' AND table_name = $1",
                                         {table})
                               .rows)
        columns.insert(*row[0]);
    if (columns.empty())
        refuse(404, "PGRST205", "Could not find the table 'public." + table + "' in the schema cache");

    Statement statement(table);
    std::string sql;
    int status = 200;
    if (request.method == "GET") {
        std::string select = qualified + ".*";
        if (const auto wanted = request.queryValue("select"); wanted && *wanted != "*") {
            select.clear();
            // Each item must be a plain column name; aliases, casts and embedded tables fail in
            // identifier.
            for (const auto& name : splitTopLevel(*wanted)) select += (select.empty() ? "" : ", ") + statement.column(name);
        }
        std::string tail;
        if (const auto order = request.queryValue("order")) {
            // One sort column is supported. For a.desc,b.asc the direction would be "desc,b.asc",
            // which is refused.
            const auto dot = order->find('.');
            const std::string direction = dot == std::string::npos ? "asc" : order->substr(dot + 1);
            if (direction != "asc" && direction != "desc") refuse(400, "PGRST100", "unexpected order " + *order);
            tail += " ORDER BY " + statement.column(order->substr(0, dot)) + (direction == "desc" ? " DESC" : " ASC");
        }
        if (const auto limit = request.queryValue("limit")) {
            // The limit is put into the SQL as text, so it must consist of digits.
            if (limit->empty() || !std::all_of(limit->begin(), limit->end(), ::isdigit))
                refuse(400, "PGRST100", "unexpected limit " + *limit);
            tail += " LIMIT " + *limit;
        }
        // The rows are folded into one JSON text, which scalar() can fetch as a single cell.
        // json_agg gives null for no rows, hence the coalesce to an empty array.
        sql = "WITH pgrst_source AS (SELECT " + select + " FROM " + qualified + statement.where(request) + tail +
              ") SELECT coalesce(json_agg(_postgrest_t), '[]')::character varying AS body "
              "FROM (SELECT * FROM pgrst_source) _postgrest_t";
    } else if (request.method == "POST" || request.method == "PATCH") {
        Json body;
        try {
            body = request.json();
        } catch (const std::exception& e) {
            refuse(400, "PGRST102", std::string("Empty or invalid json: ") + e.what());
        }
        // The first object decides the columns for the whole request. In later rows, extra keys
        // are ignored and missing ones are inserted as null.
        const Json& first = body.is_array() ? body.at(0) : body;
        if (!first.is_object()) refuse(400, "PGRST102", "All object keys must match");
        std::vector<std::string> sent;
        for (const auto& item : first.items()) {
            if (!columns.count(item.key()))
                refuse(400, "PGRST204",
                       "Could not find the '" + item.key() + "' column of '" + table + "' in the schema cache");
            sent.push_back(identifier(item.key()));
        }
        std::string list, assignments;
        for (const auto& name : sent) {
            list += (list.empty() ? "" : ", ") + name;
            // EXCLUDED is the row that the insert proposed; this list is used for merge-duplicates
            // alone.
            assignments += (assignments.empty() ? "" : ", ") + name + " = EXCLUDED." + name;
        }
        if (request.method == "PATCH") {
            std::string set;
            for (const auto& name : sent) set += (set.empty() ? "" : ", ") + name + " = pgrst_body." + name;
            // The payload takes $1 and the filters follow from $2. json_populate_record converts
            // the JSON values to the column types of the table.
            const std::string payload = statement.param(first.dump());
            sql = "WITH pgrst_source AS (UPDATE " + qualified + " SET " + set +
                  " FROM (SELECT * FROM json_populate_record(NULL::" + qualified + ", " + payload + ")) pgrst_body" +
                  statement.where(request) + " RETURNING 1) SELECT count(*) FROM pgrst_source";
            status = 204;
        } else {
            // json_populate_recordset needs an array, so a single object is wrapped. The insert
            // names just the columns that were sent, so the others get their defaults.
            const Json rows = body.is_array() ? body : Json::array({body});
            const std::string payload = statement.param(rows.dump());
            std::string conflict;
            // Without on_conflict, or without one of the two resolutions in the prefer header,
            // this stays a plain insert, and a duplicate key comes back as 23505 and so as 409.
            if (const auto target = request.queryValue("on_conflict")) {
                std::string targets;
                for (const auto& name : splitTopLevel(*target)) targets += (targets.empty() ? "" : ", ") + identifier(name);
                const auto prefer = request.header("prefer").value_or("");
                if (prefer.find("resolution=merge-duplicates") != std::string::npos)
                    conflict = " ON CONFLICT (" + targets + ") DO UPDATE SET " + assignments;
                else if (prefer.find("resolution=ignore-duplicates") != std::string::npos)
                    conflict = " ON CONFLICT (" + targets + ") DO NOTHING";
            }
            sql = "WITH pgrst_source AS (INSERT INTO " + qualified + " (" + list + ") SELECT " + list +
                  " FROM json_populate_recordset(NULL::" + qualified + ", " + payload + ") pgrst_body" + conflict +
                  " RETURNING 1) SELECT count(*) FROM pgrst_source";
            status = 201;
        }
    } else if (request.method == "DELETE") {
        sql = "WITH pgrst_source AS (DELETE FROM " + qualified + statement.where(request) +
              " RETURNING 1) SELECT count(*) FROM pgrst_source";
        status = 204;
    } else {
        refuse(405, "PGRST117", "Unsupported HTTP method: " + request.method);
    }

    const auto result = asClient(sql, statement.params, request.method, "/rest/v1/" + table);
    if (!result.ok()) return LoopbackAnswer::json(statusOf(result.sqlState), errorBody(result.sqlState, result.message, result.details));
    // Status 200 is left unchanged by GET alone; successful writes answer with an empty body, and
    // the count they select is dropped.
    if (status == 200) return {200, QByteArray::fromStdString(result.scalar().value_or("[]"))};
    return {status, {}};
}

LoopbackAnswer RestGateway::answerProcedure(const RecordedRequest& request, const std::string& name) {
    Json body;
    try {
        // An empty body stands for a call without arguments.
        body = request.body.isEmpty() ? Json::object() : request.json();
    } catch (const std::exception& e) {
        refuse(400, "PGRST102", std::string("Empty or invalid json: ") + e.what());
    }
    if (!body.is_object()) refuse(400, "PGRST102", "expected an object of arguments");
    std::map<std::string, std::string> arguments;  // name to type
    for (const auto& row : cluster_.exec("SELECT a.name, format_type(a.type, NULL) FROM pg_proc p, "
                                         "unnest(p.proargnames, p.proargtypes::oid[]) AS a(name, type) "
                                         "WHERE p.pronamespace = 'public'::regnamespace AND p.proname = $1",
                                         {name})
                               .rows)
        arguments[*row[0]] = *row[1];
    std::string keys;
    // The function must have named parameters, and each key of the body must be one of them.
    // Parameters that the body leaves out fall to their defaults; if one has none, the database
    // reports 42883, which becomes 404.
    bool matches = !arguments.empty();
    for (const auto& item : body.items()) {
        keys += (keys.empty() ? "" : ", ") + item.key();
        matches = matches && arguments.count(item.key());
    }
    if (!matches)
        refuse(404, "PGRST202", "Could not find the function public." + name + "(" + keys + ") in the schema cache");

    Statement statement(name);
    std::string call, record;
    for (const auto& item : body.items()) {
        // With {"p_id": 5} and an integer parameter, call becomes "p_id" := pgrst_args."p_id" and
        // record becomes "p_id" integer. json_to_record needs that list of names and types to turn
        // the JSON into typed columns.
        const std::string argument = identifier(item.key());
        call += (call.empty() ? "" : ", ") + argument + " := pgrst_args." + argument;
        record += (record.empty() ? "" : ", ") + argument + " " + arguments[item.key()];
    }
    const std::string payload = statement.param(body.dump());
    const std::string sql = "WITH pgrst_source AS (SELECT \"public\"." + identifier(name) + "(" + call +
                            ") AS pgrst_scalar FROM json_to_record(" + payload + ") AS pgrst_args(" + record +
                            ")) SELECT coalesce(to_json(pgrst_scalar)::text, 'null') FROM pgrst_source";
    const auto result = asClient(sql, statement.params, "POST", "/rest/v1/rpc/" + name);
    if (!result.ok()) return LoopbackAnswer::json(statusOf(result.sqlState), errorBody(result.sqlState, result.message, result.details));
    // The coalesce in the SQL covers a function that returns NULL; value_or covers one that
    // returns no row at all.
    return {200, QByteArray::fromStdString(result.scalar().value_or("null"))};
}

} // namespace tessavo::testing
