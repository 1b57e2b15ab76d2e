#include "support/LoopbackBackend.h"

#include "Backend/PostgresDateFormatterBox.h"

#include <QTimer>

#include <algorithm>
#include <cctype>
#include <set>

namespace tessavo::testing {

namespace {

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// PostgREST reads "+" in a query as a blank, like a form.
std::string decodeQueryComponent(const QByteArray& raw) {
    QByteArray bytes = raw;
    bytes.replace('+', ' ');
    return QByteArray::fromPercentEncoding(bytes).toStdString();
}

// The text a cell compares as in a filter.
std::optional<std::string> cellText(const Json& row, const std::string& column) {
    const auto it = row.find(column);
    if (it == row.end() || it->is_null()) return std::nullopt;
    if (it->is_string()) return it->get<std::string>();
    if (it->is_boolean()) return it->get<bool>() ? "true" : "false";
    return it->dump();
}

// Splits at the commas that are outside double quotes and parentheses.
std::vector<std::string> splitTopLevel(const std::string& text) {
    std::vector<std::string> parts;
    std::string current;
    int depth = 0;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            current += c;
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
    parts.push_back(current);
    return parts;
}

// One member of an in.(...) list: a quoted text with backslash escapes, or a bare text.
std::string unquote(const std::string& item) {
    if (item.size() < 2 || item.front() != '"' || item.back() != '"') return item;
    std::string out;
    for (std::size_t i = 1; i + 1 < item.size(); ++i) {
        if (item[i] == '\\' && i + 2 < item.size()) ++i;
        out += item[i];
    }
    return out;
}

using RowFilter = std::function<bool(const Json&)>;

// Compares as times when both texts are timestamps, otherwise as texts.
bool greaterThan(const std::string& cell, const std::string& bound) {
    const auto& parser = PostgresDateFormatterBox::shared();
    const auto a = parser.parse(cell);
    const auto b = parser.parse(bound);
    if (a && b) return *a > *b;
    return cell > bound;
}

// "eq.v", "in.(...)", "gt.v", "gte.v", "is.null", "not.is.null" applied to one column.
RowFilter makeColumnFilter(const std::string& column, const std::string& expression) {
    if (expression == "not.is.null")
        return [column](const Json& row) { return cellText(row, column).has_value(); };
    if (expression == "is.null")
        return [column](const Json& row) { return !cellText(row, column).has_value(); };
    if (expression.rfind("eq.", 0) == 0) {
        const std::string value = expression.substr(3);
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
            return cell && !greaterThan(value, *cell);
        };
    }
    if (expression.rfind("in.(", 0) == 0 && expression.back() == ')') {
        std::set<std::string> members;
        for (const auto& item : splitTopLevel(expression.substr(4, expression.size() - 5))) members.insert(unquote(item));
        return [column, members](const Json& row) {
            const auto cell = cellText(row, column);
            return cell && members.count(*cell) > 0;
        };
    }
    throw std::runtime_error("unsupported filter " + column + "=" + expression);
}

// "(a.eq.x,b.eq.y)": any of the conditions.
RowFilter makeOrFilter(const std::string& expression) {
    if (expression.size() < 2 || expression.front() != '(' || expression.back() != ')')
        throw std::runtime_error("malformed or=" + expression);
    std::vector<RowFilter> conditions;
    for (const auto& part : splitTopLevel(expression.substr(1, expression.size() - 2))) {
        const auto dot = part.find('.');
        if (dot == std::string::npos) throw std::runtime_error("malformed condition " + part);
        conditions.push_back(makeColumnFilter(part.substr(0, dot), part.substr(dot + 1)));
    }
    return [conditions](const Json& row) {
        return std::any_of(conditions.begin(), conditions.end(), [&](const RowFilter& f) { return f(row); });
    };
}

const std::set<std::string> kReservedQueryNames = {"select", "order", "limit", "offset", "on_conflict", "columns"};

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
            pendingBlank = !out.empty();
            continue;
        }
        if (pendingBlank) out += ' ';
        pendingBlank = false;
        out += static_cast<char>(std::tolower(c));
    }
    return out;
}

const char* reasonPhrase(int status) {
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    case 409: return "Conflict";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

Json errorBody(const std::string& code, const std::string& message) {
    return Json{{"code", code}, {"details", nullptr}, {"hint", nullptr}, {"message", message}};
}

} // namespace

std::optional<std::string> RecordedRequest::header(const std::string& lowerCaseName) const {
    const auto it = headers.find(lowerCaseName);
    if (it == headers.end()) return std::nullopt;
    return it->second;
}

std::optional<std::string> RecordedRequest::queryValue(const std::string& name) const {
    for (const auto& [key, value] : query)
        if (key == name) return value;
    return std::nullopt;
}

Json RecordedRequest::json() const { return Json::parse(body.toStdString()); }

LoopbackBackend::LoopbackBackend(std::string anonKey, QObject* parent) : QObject(parent), anonKey_(std::move(anonKey)) {
    const std::pair<const char*, const char*> tables[] = {
        {"hex_tiles", "coord_id"},          {"players", "id"},
        {"shard_events", "id"},             {"diplomatic_relations", "relation_id"},
        {"trade_routes", "id"},             {"allied_troop_loans", "id"},
        {"tile_trade_offers", "id"},        {"world_shards", "shard_id"},
        {"raider_camps", "id"},             {"raider_patrols", "id"},
        {"action_idempotency_log", "idempotency_key"}, {"hex_shards", "shard_id"},
    };
    for (const auto& [name, key] : tables) tables_[name] = Table{key, {}, std::nullopt};
    connect(&server_, &QTcpServer::newConnection, this, &LoopbackBackend::onNewConnection);
    connect(&realtimeServer_, &QWebSocketServer::newConnection, this, &LoopbackBackend::onRealtimeConnection);
    if (!server_.listen(QHostAddress::LocalHost, 0)) throw std::runtime_error("loopback backend cannot listen");
}

LoopbackBackend::~LoopbackBackend() {
    for (auto& [socket, index] : realtimeSockets_) {
        if (!socket) continue;
        socket->disconnect(this);
        socket->abort();
        delete socket.data();
    }
    for (auto& [socket, connection] : connections_) {
        socket->disconnect(this);
        socket->abort();
    }
}

QUrl LoopbackBackend::endpoint(const QString& basePath) const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(basePath));
}

void LoopbackBackend::seedRows(const std::string& table, const std::vector<Json>& rows) {
    auto& t = tables_.at(table);
    for (const auto& row : rows) t.rows.push_back(row);
}

std::vector<Json> LoopbackBackend::rows(const std::string& table) const { return tables_.at(table).rows; }

void LoopbackBackend::setTableMissing(const std::string& table, MissingTableStyle style) {
    tables_.at(table).missing = style;
}

void LoopbackBackend::setProcedure(const std::string& name, std::function<LoopbackAnswer(const Json&)> handler) {
    procedures_[name] = std::move(handler);
}

void LoopbackBackend::injectFault(const std::string& method, const std::string& route, LoopbackFault fault) {
    faults_.emplace_back(method, route, std::move(fault));
}

std::vector<RecordedRequest> LoopbackBackend::requestsTo(const std::string& route) const {
    std::vector<RecordedRequest> out;
    for (const auto& r : requests_)
        if (r.route == route) out.push_back(r);
    return out;
}

void LoopbackBackend::onNewConnection() {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        connections_[socket] = Connection{};
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            connections_.erase(socket);
            socket->deleteLater();
        });
    }
}

void LoopbackBackend::onReadyRead(QTcpSocket* socket) {
    auto it = connections_.find(socket);
    if (it == connections_.end()) return;
    if (it->second.buffer.isEmpty() && !it->second.busy) {
        // Peek first, so that a websocket handshake can be handed over unread.
        const QByteArray head = socket->peek(socket->bytesAvailable());
        const auto end = head.indexOf("\r\n\r\n");
        if (end < 0) return;
        if (lower(head.left(end).toStdString()).find("\nupgrade: websocket") != std::string::npos) {
            connections_.erase(it);
            socket->disconnect(this);
            if (webSocketUpgradeHandler)
                webSocketUpgradeHandler(socket);
            else
                upgradeToRealtime(socket, head.left(end));
            return;
        }
    }
    it->second.buffer += socket->readAll();
    processNext(socket);
}

void LoopbackBackend::processNext(QTcpSocket* socket) {
    auto it = connections_.find(socket);
    if (it == connections_.end() || it->second.busy) return;
    QByteArray& buffer = it->second.buffer;
    const auto headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0) return;

    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    RecordedRequest request;
    request.method = requestLine.value(0).toStdString();
    const QByteArray target = requestLine.value(1);
    qsizetype contentLength = 0;
    bool keepAlive = true;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const auto colon = line.indexOf(':');
        if (colon <= 0) continue;
        const std::string name = lower(line.left(colon).trimmed().toStdString());
        const std::string value = line.mid(colon + 1).trimmed().toStdString();
        request.headers[name] = value;
        if (name == "content-length") contentLength = std::stoll(value);
        if (name == "connection" && lower(value) == "close") keepAlive = false;
    }
    const qsizetype total = headEnd + 4 + contentLength;
    if (buffer.size() < total) return;
    request.body = buffer.mid(headEnd + 4, contentLength);
    buffer.remove(0, total);

    const auto questionMark = target.indexOf('?');
    const QByteArray rawPath = questionMark < 0 ? target : target.left(questionMark);
    request.path = QByteArray::fromPercentEncoding(rawPath).toStdString();
    if (questionMark >= 0) {
        request.rawQuery = target.mid(questionMark + 1).toStdString();
        for (const QByteArray& item : target.mid(questionMark + 1).split('&')) {
            if (item.isEmpty()) continue;
            const auto eq = item.indexOf('=');
            request.query.emplace_back(decodeQueryComponent(eq < 0 ? item : item.left(eq)),
                                       eq < 0 ? std::string() : decodeQueryComponent(item.mid(eq + 1)));
        }
    }
    const auto restAt = request.path.find("/rest/v1/");
    request.route = restAt == std::string::npos ? std::string() : request.path.substr(restAt + 9);

    it->second.busy = true;
    requests_.push_back(request);
    handle(socket, request, keepAlive);
}

std::optional<LoopbackFault> LoopbackBackend::takeFault(const RecordedRequest& request) {
    for (auto it = faults_.begin(); it != faults_.end(); ++it) {
        auto& [method, route, fault] = *it;
        if ((!method.empty() && method != request.method) || route != request.route) continue;
        LoopbackFault taken = fault;
        if (fault.times > 0 && --fault.times == 0) faults_.erase(it);
        return taken;
    }
    return std::nullopt;
}

void LoopbackBackend::handle(QTcpSocket* socket, const RecordedRequest& request, bool keepAlive) {
    const auto fault = takeFault(request);
    if (fault && fault->kind == LoopbackFault::Kind::drop) {
        connections_.erase(socket);
        socket->abort();
        socket->deleteLater();
        return;
    }
    if (fault && fault->kind == LoopbackFault::Kind::answer) {
        respond(socket, fault->answer, keepAlive);
        return;
    }
    if (fault && fault->kind == LoopbackFault::Kind::delay) {
        QPointer<QTcpSocket> guarded(socket);
        QTimer::singleShot(fault->delayMilliseconds, this, [this, guarded, request, keepAlive] {
            if (!guarded || guarded->state() != QAbstractSocket::ConnectedState) return;
            respond(guarded, answer(request), keepAlive);
        });
        return;
    }
    if (fault && fault->kind == LoopbackFault::Kind::drip) {
        const LoopbackAnswer normal = answer(request);
        QByteArray head = "HTTP/1.1 " + QByteArray::number(normal.status) + " " + reasonPhrase(normal.status) + "\r\n";
        head += "Content-Type: application/json; charset=utf-8\r\n";
        head += "Content-Length: " + QByteArray::number(normal.body.size()) + "\r\nConnection: close\r\n\r\n";
        socket->write(head);
        drip(socket, normal.body, fault->delayMilliseconds);
        return;
    }
    respond(socket, answer(request), keepAlive);
}

void LoopbackBackend::drip(QPointer<QTcpSocket> socket, QByteArray rest, int millisecondsPerByte) {
    if (!socket || socket->state() != QAbstractSocket::ConnectedState) return;
    if (rest.isEmpty()) {
        socket->disconnectFromHost();
        return;
    }
    socket->write(rest.left(1));
    QTimer::singleShot(millisecondsPerByte, this, [this, socket, rest = rest.mid(1), millisecondsPerByte] {
        drip(socket, rest, millisecondsPerByte);
    });
}

void LoopbackBackend::respond(QTcpSocket* socket, const LoopbackAnswer& answer, bool keepAlive) {
    QByteArray out = "HTTP/1.1 " + QByteArray::number(answer.status) + " " + reasonPhrase(answer.status) + "\r\n";
    if (!answer.body.isEmpty()) out += "Content-Type: application/json; charset=utf-8\r\n";
    out += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
    out += keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
    out += answer.body;
    socket->write(out);
    if (!keepAlive) {
        socket->disconnectFromHost();
        return;
    }
    auto it = connections_.find(socket);
    if (it == connections_.end()) return;
    it->second.busy = false;
    processNext(socket);
}

LoopbackAnswer LoopbackBackend::answer(const RecordedRequest& request) {
    if (request.header("apikey") != anonKey_ || request.header("authorization") != "Bearer " + anonKey_)
        return LoopbackAnswer::json(401, Json{{"message", "Invalid API key"}});
    if (restHandler) return restHandler(request);
    if (request.route.rfind("rpc/", 0) == 0) return answerProcedure(request, request.route.substr(4));
    const auto it = tables_.find(request.route);
    if (it == tables_.end() || it->second.missing == MissingTableStyle::schemaCache404)
        return LoopbackAnswer::json(
            404, errorBody("PGRST205", "Could not find the table 'public." + request.route + "' in the schema cache"));
    if (it->second.missing == MissingTableStyle::undefinedTable400)
        return LoopbackAnswer::json(400, errorBody("42P01", "relation \"public." + request.route + "\" does not exist"));
    try {
        LoopbackAnswer answered = answerTable(request, it->second, it->first);
        if (request.method != "GET" && answered.status / 100 == 2) announceTableWrite(request);
        return answered;
    } catch (const std::exception& e) {
        return LoopbackAnswer::json(400, errorBody("PGRST100", e.what()));
    }
}

LoopbackAnswer LoopbackBackend::answerTable(const RecordedRequest& request, Table& table, const std::string& name) {
    if (request.method == "GET") {
        const auto filter = makeFilter(request);
        std::vector<Json> matched;
        for (const auto& row : table.rows)
            if (filter(row)) matched.push_back(row);
        if (const auto order = request.queryValue("order")) {
            const auto dot = order->rfind('.');
            const std::string column = order->substr(0, dot);
            const bool descending = dot != std::string::npos && order->substr(dot + 1) == "desc";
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
    const std::set<std::string>* allowed = nullptr;
    if (name == "hex_tiles" && legacyTileSchema_) allowed = &legacyTileColumns;
    if (name == "players" && playerSchemaRejectsNewColumns_) allowed = &reducedPlayerColumns;
    if (allowed)
        for (const auto& row : incoming)
            for (auto it = row.begin(); it != row.end(); ++it)
                if (!allowed->count(it.key()))
                    return LoopbackAnswer::json(
                        400, errorBody("PGRST204", "Could not find the '" + it.key() + "' column of '" + name +
                                                       "' in the schema cache"));

    const auto onConflict = request.queryValue("on_conflict");
    const bool merge = onConflict && request.header("prefer") == "resolution=merge-duplicates";
    const std::string keyColumn = onConflict.value_or(table.keyColumn);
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
    if (it != procedures_.end()) return it->second(Json::parse(request.body.toStdString()));
    if (name == "tick_shard_raiders" || name == "tick_shard_structures") return {204, {}};
    return LoopbackAnswer::json(
        404, errorBody("PGRST202", "Could not find the function public." + name + " in the schema cache"));
}

// MARK: - Realtime websocket

void LoopbackBackend::upgradeToRealtime(QTcpSocket* socket, const QByteArray& head) {
    const QByteArray target = head.left(head.indexOf('\r')).split(' ').value(1);
    const auto questionMark = target.indexOf('?');
    RealtimeConnection connection;
    connection.path = QByteArray::fromPercentEncoding(questionMark < 0 ? target : target.left(questionMark)).toStdString();
    if (questionMark >= 0)
        for (const QByteArray& item : target.mid(questionMark + 1).split('&')) {
            if (item.isEmpty()) continue;
            const auto eq = item.indexOf('=');
            connection.query.emplace_back(decodeQueryComponent(eq < 0 ? item : item.left(eq)),
                                          eq < 0 ? std::string() : decodeQueryComponent(item.mid(eq + 1)));
        }
    const auto value = [&](const std::string& name) -> std::optional<std::string> {
        for (const auto& [key, v] : connection.query)
            if (key == name) return v;
        return std::nullopt;
    };
    const char* refusal = nullptr;
    if (connection.path != "/realtime/v1/websocket")
        refusal = "404 Not Found";
    else if (value("apikey") != anonKey_)
        refusal = "401 Unauthorized";
    else if (value("vsn") != "1.0.0")
        refusal = "400 Bad Request";
    connection.accepted = refusal == nullptr;
    realtimeConnections_.push_back(connection);
    if (refusal) {
        socket->write(QByteArray("HTTP/1.1 ") + refusal + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        socket->disconnectFromHost();
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        return;
    }
    upgradesInFlight_[socket->peerPort()] = realtimeConnections_.size() - 1;
    realtimeServer_.handleConnection(socket);
}

void LoopbackBackend::onRealtimeConnection() {
    while (QWebSocket* socket = realtimeServer_.nextPendingConnection()) {
        // Handshakes may finish in any order; the client's port tells the connections apart.
        const auto upgrade = upgradesInFlight_.find(socket->peerPort());
        if (upgrade == upgradesInFlight_.end()) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        const std::size_t index = upgrade->second;
        upgradesInFlight_.erase(upgrade);
        realtimeConnections_[index].open = true;
        realtimeSockets_.emplace_back(socket, index);
        connect(socket, &QWebSocket::textMessageReceived, this, [this, socket, index](const QString& message) {
            const std::string text = message.toStdString();
            realtimeConnections_[index].frames.push_back(text);
            realtimeFrames_.push_back(text);
            answerRealtimeFrame(socket, text);
        });
        // A close frame from the client: the socket answers it and reports its code here.
        connect(socket, &QWebSocket::aboutToClose, this, [this, socket, index] {
            if (!realtimeConnections_[index].closeCode) realtimeConnections_[index].closeCode = socket->closeCode();
        });
        connect(socket, &QWebSocket::disconnected, this, [this, socket, index] {
            realtimeConnections_[index].open = false;
            socket->deleteLater();
        });
    }
}

void LoopbackBackend::answerRealtimeFrame(QWebSocket* socket, const std::string& text) {
    Json frame;
    try {
        frame = Json::parse(text);
    } catch (const std::exception&) {
        return;
    }
    if (!frame.is_object()) return;
    const std::string event = frame.value("event", "");
    Json response = Json::object();
    if (event == "phx_join") {
        if (joinRepliesListChanges_) {
            Json changes = Json::array();
            try {
                for (const auto& change : frame.at("payload").at("config").at("postgres_changes")) {
                    Json listed = Json::object();
                    listed["id"] = ++realtimeChangeId_;
                    listed["event"] = change.value("event", "*");
                    listed["filter"] = "";
                    listed["schema"] = change.value("schema", "public");
                    listed["table"] = change.value("table", "");
                    changes.push_back(listed);
                }
            } catch (const std::exception&) {
            }
            response["postgres_changes"] = changes;
        }
    } else if (event != "heartbeat") {
        return;
    }
    Json reply = Json::object();
    reply["ref"] = frame.contains("ref") ? frame["ref"] : Json(nullptr);
    reply["event"] = "phx_reply";
    reply["payload"] = Json{{"status", "ok"}, {"response", response}};
    reply["topic"] = frame.value("topic", "");
    socket->sendTextMessage(QString::fromStdString(reply.dump()));
}

std::size_t LoopbackBackend::openRealtimeConnections() const {
    return static_cast<std::size_t>(std::count_if(realtimeConnections_.begin(), realtimeConnections_.end(),
                                                  [](const RealtimeConnection& c) { return c.open; }));
}

std::vector<std::string> LoopbackBackend::realtimeFrames() const { return realtimeFrames_; }

std::string LoopbackBackend::changeMessage(const std::string& table, const std::string& type, std::int64_t id) {
    Json data = Json::object();
    data["columns"] = Json::array();
    data["commit_timestamp"] = "2024-05-01T12:34:56.000Z";
    data["errors"] = nullptr;
    data["record"] = Json::object();
    data["schema"] = "public";
    data["table"] = table;
    data["type"] = type;
    Json message = Json::object();
    message["event"] = "postgres_changes";
    message["payload"] = Json{{"data", data}, {"ids", Json::array({id})}};
    message["ref"] = nullptr;
    message["topic"] = "realtime:public:" + table;
    return message.dump();
}

void LoopbackBackend::pushRealtimeChange(const std::string& table, const std::string& type) {
    pushRealtimeText(changeMessage(table, type, realtimeChangeId_));
}

void LoopbackBackend::announceTableWrite(const RecordedRequest& request) {
    if (!announcesTableWrites_) return;
    const std::string type = request.method == "DELETE" ? "DELETE" : request.method == "PATCH" ? "UPDATE" : "INSERT";
    const std::string topic = "realtime:public:" + request.route;
    const auto joined = [&](const RealtimeConnection& connection) {
        return std::any_of(connection.frames.begin(), connection.frames.end(), [&](const std::string& text) {
            const Json frame = Json::parse(text, nullptr, false);
            return frame.is_object() && frame.value("event", "") == "phx_join" && frame.value("topic", "") == topic;
        });
    };
    const QString text = QString::fromStdString(changeMessage(request.route, type, realtimeChangeId_));
    for (auto& [socket, index] : realtimeSockets_)
        if (socket && realtimeConnections_[index].open && joined(realtimeConnections_[index]))
            socket->sendTextMessage(text);
}

void LoopbackBackend::pushRealtimeText(const std::string& text) {
    for (auto& [socket, index] : realtimeSockets_)
        if (socket && realtimeConnections_[index].open) socket->sendTextMessage(QString::fromStdString(text));
}

void LoopbackBackend::pushRealtimeBinary(const QByteArray& data) {
    for (auto& [socket, index] : realtimeSockets_)
        if (socket && realtimeConnections_[index].open) socket->sendBinaryMessage(data);
}

void LoopbackBackend::dropRealtimeConnections() {
    for (auto& [socket, index] : realtimeSockets_)
        if (socket && realtimeConnections_[index].open) socket->abort();
}

void LoopbackBackend::dropRealtimeConnection(std::size_t connection) {
    for (auto& [socket, index] : realtimeSockets_)
        if (index == connection && socket && realtimeConnections_[index].open) socket->abort();
}

void LoopbackBackend::closeRealtimeConnections(int code) {
    for (auto& [socket, index] : realtimeSockets_)
        if (socket && realtimeConnections_[index].open) {
            // The server's own close is not the client's code.
            socket->disconnect(socket, &QWebSocket::aboutToClose, this, nullptr);
            socket->close(static_cast<QWebSocketProtocol::CloseCode>(code));
        }
}

} // namespace tessavo::testing
