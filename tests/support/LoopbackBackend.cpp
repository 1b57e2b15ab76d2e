/*
 * Serves HTTP/1.1 on a local port and answers from in-memory tables, procedures or injected
 * faults. Bytes go from onReadyRead into a buffer per socket; processNext cuts one complete
 * request from it and records it, handle applies a fault if one matches, answer chooses the
 * content and respond writes it. The busy flag holds each connection to one request at a time, and
 * respond clears it and calls processNext again for bytes already waiting. Websocket upgrades
 * leave this path before their bytes are read. It all runs on signals and timers, so the thread
 * needs a running event loop.
 */
#include "support/LoopbackBackend.h"
#include "support/LoopbackBackendWire.h"

#include <QTimer>

#include <algorithm>
#include <cctype>

namespace tessavo::testing {

namespace {

std::string lower(std::string text) {
    // The parameter is unsigned because tolower is undefined for negative values, which a plain
    // char can hold.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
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
    // A status without a case of its own still gets a well-formed status line.
    default: return "Status";
    }
}

} // namespace

using loopback::errorBody;

std::optional<std::string> RecordedRequest::header(const std::string& lowerCaseName) const {
    // processNext stores names in lower case, so a lookup for "Prefer" finds nothing while
    // "prefer" does.
    const auto it = headers.find(lowerCaseName);
    if (it == headers.end()) return std::nullopt;
    return it->second;
}

std::optional<std::string> RecordedRequest::queryValue(const std::string& name) const {
    // When a name is repeated, the first value wins.
    for (const auto& [key, value] : query)
        if (key == name) return value;
    return std::nullopt;
}

Json RecordedRequest::json() const { return Json::parse(body.toStdString()); }

LoopbackBackend::LoopbackBackend(std::string anonKey, QObject* parent) : QObject(parent), anonKey_(std::move(anonKey)) {
    // These are all the tables there are. Seeding, reading or hiding another name throws
    // out_of_range from at(), while a request for one gets a 404.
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
    // Port 0 lets the system choose a free port, so several backends can run side by side;
    // endpoint() reads the chosen one. The realtime server does not listen itself and gets its
    // sockets from upgradeToRealtime.
    if (!server_.listen(QHostAddress::LocalHost, 0)) throw std::runtime_error("loopback backend cannot listen");
}

LoopbackBackend::~LoopbackBackend() {
    for (auto& [socket, index] : realtimeSockets_) {
        if (!socket) continue;
        // The handlers are cut before the abort, because the disconnected signal would otherwise
        // run them on an object that is being destroyed.
        socket->disconnect(this);
        socket->abort();
        delete socket.data();
    }
    for (auto& [socket, connection] : connections_) {
        // Without this, abort would trigger the disconnected handler, which erases from
        // connections_ while this loop walks it. The sockets themselves are children of server_
        // and go with it.
        socket->disconnect(this);
        socket->abort();
    }
}

QUrl LoopbackBackend::endpoint(const QString& basePath) const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(basePath));
}

void LoopbackBackend::seedRows(const std::string& table, const std::vector<Json>& rows) {
    auto& t = tables_.at(table);
    // Rows are appended with no key or column check, unlike rows that arrive by POST.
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
    // Faults are tried in the order they were added, so an earlier one with a matching method and
    // route hides a later one until it is used up.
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
        // The entry must exist before data arrives, since onReadyRead ignores sockets that have
        // none.
        connections_[socket] = Connection{};
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            connections_.erase(socket);
            // Deletion waits for the event loop because the socket is still emitting this signal.
            socket->deleteLater();
        });
    }
}

void LoopbackBackend::onReadyRead(QTcpSocket* socket) {
    auto it = connections_.find(socket);
    if (it == connections_.end()) return;
    // Only bytes at the start of a request are examined for an upgrade. With a filled buffer or a
    // busy connection they continue or follow another request.
    if (it->second.buffer.isEmpty() && !it->second.busy) {
        // Peek first, so that a websocket handshake can be handed over unread.
        const QByteArray head = socket->peek(socket->bytesAvailable());
        const auto end = head.indexOf("\r\n\r\n");
        // An incomplete head stays in the socket, and the next readyRead looks at it again from
        // its beginning.
        if (end < 0) return;
        // The leading newline ties the match to the start of a header line, and lower-casing
        // accepts "Upgrade: WebSocket" as well.
        if (lower(head.left(end).toStdString()).find("\nupgrade: websocket") != std::string::npos) {
            // The new owner must be the only reader, so the entry and the handlers go before the
            // hand-over. Left connected, they would read its bytes or delete the socket on
            // disconnect.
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

// Handles at most one request per call. It returns without touching the buffer while a request is
// being answered or is still incomplete, so it can be called at any time.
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
    // The 4 is the blank line after the head. A head of 100 bytes with a content length of 20
    // needs 124 bytes; until they are there, nothing is removed and the head is parsed anew on the
    // next call.
    const qsizetype total = headEnd + 4 + contentLength;
    if (buffer.size() < total) return;
    request.body = buffer.mid(headEnd + 4, contentLength);
    // Bytes beyond this request stay as the start of the next one on the same connection.
    buffer.remove(0, total);

    const auto questionMark = target.indexOf('?');
    const QByteArray rawPath = questionMark < 0 ? target : target.left(questionMark);
    request.path = QByteArray::fromPercentEncoding(rawPath).toStdString();
    if (questionMark >= 0) {
        request.rawQuery = target.mid(questionMark + 1).toStdString();
        request.query = loopback::decodeQuery(target.mid(questionMark + 1));
    }
    const auto restAt = request.path.find("/rest/v1/");
    // The 9 is the length of "/rest/v1/". "/base/rest/v1/hex_tiles" gives "hex_tiles" whatever the
    // base path; a path without that part gives an empty route.
    request.route = restAt == std::string::npos ? std::string() : request.path.substr(restAt + 9);

    // Set before handle, because respond may clear it within that call. handle must stay last: it
    // can erase the connection, which leaves the iterator and the buffer reference dangling.
    it->second.busy = true;
    // Recording comes before the faults, so dropped and delayed requests are listed too.
    requests_.push_back(request);
    handle(socket, request, keepAlive);
}

std::optional<LoopbackFault> LoopbackBackend::takeFault(const RecordedRequest& request) {
    for (auto it = faults_.begin(); it != faults_.end(); ++it) {
        auto& [method, route, fault] = *it;
        if ((!method.empty() && method != request.method) || route != request.route) continue;
        // Copied first, since the fault refers to the list element that the next line may erase.
        LoopbackFault taken = fault;
        // A fault with times 2 goes to 1 and stays, then to 0 and is erased. At -1 the first test
        // fails, so it is neither counted down nor removed.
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
    // An injected answer is sent before the key is checked, so it reaches requests with a wrong
    // key too.
    if (fault && fault->kind == LoopbackFault::Kind::answer) {
        respond(socket, fault->answer, keepAlive);
        return;
    }
    if (fault && fault->kind == LoopbackFault::Kind::delay) {
        // The socket may be deleted while the timer runs; the guarded pointer then turns null
        // instead of dangling.
        QPointer<QTcpSocket> guarded(socket);
        QTimer::singleShot(fault->delayMilliseconds, this, [this, guarded, request, keepAlive] {
            if (!guarded || guarded->state() != QAbstractSocket::ConnectedState) return;
            // The answer is worked out after the delay, so it shows the tables as they are then.
            // The connection stays busy until respond, and later requests on it wait.
            respond(guarded, answer(request), keepAlive);
        });
        return;
    }
    if (fault && fault->kind == LoopbackFault::Kind::drip) {
        const LoopbackAnswer normal = answer(request);
        QByteArray head = "HTTP/1.1 " + QByteArray::number(normal.status) + " " + reasonPhrase(normal.status) + "\r\n";
        head += "Content-Type: application/json; charset=utf-8\r\n";
        // The full length is announced at once, so the client keeps waiting for the rest of the
        // body.
        head += "Content-Length: " + QByteArray::number(normal.body.size()) + "\r\nConnection: close\r\n\r\n";
        socket->write(head);
        drip(socket, normal.body, fault->delayMilliseconds);
        return;
    }
    respond(socket, answer(request), keepAlive);
}

// Sends one byte per call and schedules the next. Three bytes at 100 ms go out at about 0, 100 and
// 200 ms, and the connection closes at 300. An empty body closes it at once.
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
    // Sent even when it is 0, so that a client on a kept connection knows where the answer ends.
    out += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
    out += keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
    out += answer.body;
    socket->write(out);
    if (!keepAlive) {
        // Pending output is still written before the socket closes. The busy flag stays set, so
        // leftover bytes are not taken for another request.
        socket->disconnectFromHost();
        return;
    }
    auto it = connections_.find(socket);
    if (it == connections_.end()) return;
    it->second.busy = false;
    // A request that arrived during the answer is already in the buffer and raises no new
    // readyRead, so it has to be started here.
    processNext(socket);
}

LoopbackAnswer LoopbackBackend::answer(const RecordedRequest& request) {
    // Both headers must carry the key; a missing one is an empty optional and fails the
    // comparison.
    if (request.header("apikey") != anonKey_ || request.header("authorization") != "Bearer " + anonKey_)
        return LoopbackAnswer::json(401, Json{{"message", "Invalid API key"}});
    if (restHandler) return restHandler(request);
    if (request.route.rfind("rpc/", 0) == 0) return answerProcedure(request, request.route.substr(4));
    const auto it = tables_.find(request.route);
    // A name that was never set up and a table hidden in this style give the same answer.
    if (it == tables_.end() || it->second.missing == MissingTableStyle::schemaCache404)
        return LoopbackAnswer::json(
            404, errorBody("PGRST205", "Could not find the table 'public." + request.route + "' in the schema cache"));
    if (it->second.missing == MissingTableStyle::undefinedTable400)
        return LoopbackAnswer::json(400, errorBody("42P01", "relation \"public." + request.route + "\" does not exist"));
    try {
        LoopbackAnswer answered = answerTable(request, it->second, it->first);
        // Integer division keeps the hundreds: 201 and 204 give 2, 409 gives 4. The announcement
        // is sent after the rows have changed and before respond writes the HTTP answer.
        if (request.method != "GET" && answered.status / 100 == 2) announceTableWrite(request);
        return answered;
    } catch (const std::exception& e) {
        return LoopbackAnswer::json(400, errorBody("PGRST100", e.what()));
    }
}
} // namespace tessavo::testing
