// The loopback double's realtime websocket.

#include "support/LoopbackBackend.h"
#include "support/LoopbackBackendWire.h"

#include <algorithm>

namespace tessavo::testing {

// Takes over from onReadyRead with the socket still unread, since the head is only a peeked copy.
// The realtime server needs those bytes to carry out the handshake itself. Refused attempts are
// recorded as well as accepted ones.
void LoopbackBackend::upgradeToRealtime(QTcpSocket* socket, const QByteArray& head) {
    // For "GET /realtime/v1/websocket?vsn=1.0.0 HTTP/1.1" this gives the middle word. value(1)
    // gives an empty target instead of failing when there is no second word.
    const QByteArray target = head.left(head.indexOf('\r')).split(' ').value(1);
    const auto questionMark = target.indexOf('?');
    RealtimeConnection connection;
    connection.path = QByteArray::fromPercentEncoding(questionMark < 0 ? target : target.left(questionMark)).toStdString();
    if (questionMark >= 0) connection.query = loopback::decodeQuery(target.mid(questionMark + 1));
    const auto value = [&](const std::string& name) -> std::optional<std::string> {
        for (const auto& [key, v] : connection.query)
            if (key == name) return v;
        return std::nullopt;
    };
    // The checks run in the order path, key, version, and the first failure decides the status: a
    // wrong path with a wrong key is a 404. A missing parameter is nullopt, which equals no text,
    // so it is refused like a wrong one.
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
        // onReadyRead has already cut this socket off from the backend, so its usual cleanup on
        // disconnect no longer runs and a refused socket needs its own.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        return;
    }
    // Stored before the hand-over, so onRealtimeConnection finds the index however soon the
    // handshake completes. After two earlier attempts, refused or not, the third is stored as 2.
    upgradesInFlight_[socket->peerPort()] = realtimeConnections_.size() - 1;
    realtimeServer_.handleConnection(socket);
}

void LoopbackBackend::onRealtimeConnection() {
    while (QWebSocket* socket = realtimeServer_.nextPendingConnection()) {
        // Handshakes may finish in any order; the client's port tells the connections apart.
        const auto upgrade = upgradesInFlight_.find(socket->peerPort());
        // Without a stored index there is no record to write frames or the close code to, so the
        // socket is dropped.
        if (upgrade == upgradesInFlight_.end()) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        const std::size_t index = upgrade->second;
        upgradesInFlight_.erase(upgrade);
        realtimeConnections_[index].open = true;
        realtimeSockets_.emplace_back(socket, index);
        // The handlers keep the index, not a reference to the record: a later upgrade can grow the
        // vector and move its elements. The frame is stored before it is answered, so text that is
        // not JSON is recorded too.
        connect(socket, &QWebSocket::textMessageReceived, this, [this, socket, index](const QString& message) {
            const std::string text = message.toStdString();
            realtimeConnections_[index].frames.push_back(text);
            realtimeFrames_.push_back(text);
            answerRealtimeFrame(socket, text);
        });
        // A close frame from the client: the socket answers it and reports its code here.
        connect(socket, &QWebSocket::aboutToClose, this, [this, socket, index] {
            // The first code seen is kept; a repeated signal does not overwrite it.
            if (!realtimeConnections_[index].closeCode) realtimeConnections_[index].closeCode = socket->closeCode();
        });
        // The entry in realtimeSockets_ stays behind. Its QPointer turns null once the socket is
        // deleted, and until then the cleared open flag keeps the senders away from it.
        connect(socket, &QWebSocket::disconnected, this, [this, socket, index] {
            realtimeConnections_[index].open = false;
            socket->deleteLater();
        });
    }
}

// Replies to joins and heartbeats only. Text that is not a JSON object, and other events, get no
// reply but are already in the recorded frames.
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
            // A join without this path in its payload throws at the first missing level, and the
            // reply then carries an empty list. Entries gathered before a failure are kept.
            try {
                for (const auto& change : frame.at("payload").at("config").at("postgres_changes")) {
                    Json listed = Json::object();
                    // The counter runs across all connections, and later change messages reuse its
                    // latest value: after one join with two changes, numbered 1 and 2, they carry
                    // 2.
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
    // The ref goes back exactly as it came, whatever its JSON type, so the client can match the
    // reply to its request.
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

// Only the table, type and id vary. The record is empty and the timestamp fixed, so the same
// arguments give the same text.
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
    // No separate list of subscriptions is kept: a connection counts as joined when one of its
    // recorded frames is a join for this topic, such as "realtime:public:players".
    const auto joined = [&](const RealtimeConnection& connection) {
        return std::any_of(connection.frames.begin(), connection.frames.end(), [&](const std::string& text) {
            // With exceptions turned off, bad text parses to a discarded value that is not an
            // object, so it simply fails the test on the next line.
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

// The number is a place in realtimeConnections_, where refused attempts count too. If the first
// upgrade was refused and the second accepted, 1 names the accepted one. An index with no open
// socket does nothing.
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
