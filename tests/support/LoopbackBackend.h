#pragma once

// An in-process stand-in for the hosted backend: one HTTP/1.1 server on 127.0.0.1 with in-memory tables,
// the PostgREST filter forms the client uses, remote procedures, a record of every request and per-route
// fault injection. Websocket upgrades arrive on the same port: to `webSocketUpgradeHandler` when one is set,
// otherwise to the built-in realtime server (see "realtime websocket" below).

#include "Foundation/Json.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <QWebSocket>
#include <QWebSocketServer>

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tessavo::testing {

struct RecordedRequest {
    std::string method;
    std::string path;      // decoded path, e.g. "/base/rest/v1/hex_tiles"
    std::string route;     // what follows "rest/v1/": "hex_tiles", "rpc/spawn_shard_raider"
    std::string rawQuery;  // as received, still percent-encoded
    std::vector<std::pair<std::string, std::string>> query;  // decoded, in order
    std::map<std::string, std::string> headers;              // names in lower case
    QByteArray body;

    std::optional<std::string> header(const std::string& lowerCaseName) const;
    std::optional<std::string> queryValue(const std::string& name) const;
    Json json() const;  // the body parsed; throws when it is not JSON
};

struct LoopbackAnswer {
    int status = 200;
    QByteArray body;

    static LoopbackAnswer json(int status, const Json& body) { return {status, QByteArray::fromStdString(body.dump())}; }
};

struct LoopbackFault {
    enum class Kind { answer, delay, drop, drip };
    Kind kind = Kind::answer;
    LoopbackAnswer answer;
    int delayMilliseconds = 0;
    int times = 1;  // how many requests it hits; -1: every request

    static LoopbackFault status(int status, QByteArray body = {}, int times = 1) {
        return {Kind::answer, {status, std::move(body)}, 0, times};
    }
    static LoopbackFault jsonStatus(int status, const Json& body, int times = 1) {
        return {Kind::answer, LoopbackAnswer::json(status, body), 0, times};
    }
    // Closes the connection without an answer. The HTTP stack retries a request whose connection died, so
    // this hits every request by default.
    static LoopbackFault dropConnection(int times = -1) { return {Kind::drop, {}, 0, times}; }
    // Answers normally after the delay.
    static LoopbackFault delay(int milliseconds, int times = 1) { return {Kind::delay, {}, milliseconds, times}; }
    // Sends the head of the normal answer at once, then its body one byte every so many milliseconds: never
    // silent for long, never done.
    static LoopbackFault drip(int millisecondsPerByte, int times = -1) {
        return {Kind::drip, {}, millisecondsPerByte, times};
    }
};

enum class MissingTableStyle {
    schemaCache404,      // 404 {"code":"PGRST205", ...}
    undefinedTable400,   // 400 {"code":"42P01", ...}
};

// One websocket upgrade the double received, and what went over the connection when it was accepted.
struct RealtimeConnection {
    std::string path;
    std::vector<std::pair<std::string, std::string>> query;  // decoded, in order
    bool accepted = false;                                    // refused: wrong path, "apikey" or "vsn"
    bool open = false;
    std::vector<std::string> frames;      // every text frame from the client, in order
    std::optional<int> closeCode;         // the code of the client's close frame, once it closed
};

class LoopbackBackend : public QObject {
    Q_OBJECT

public:
    explicit LoopbackBackend(std::string anonKey = "loopback-anon-key", QObject* parent = nullptr);
    ~LoopbackBackend() override;

    const std::string& anonKey() const { return anonKey_; }
    // "http://127.0.0.1:<port>" followed by the base path, if any.
    QUrl endpoint(const QString& basePath = {}) const;

    // Tables, keyed by their key column; rows are JSON objects.
    void seedRows(const std::string& table, const std::vector<Json>& rows);
    std::vector<Json> rows(const std::string& table) const;
    void setTableMissing(const std::string& table, MissingTableStyle style);

    // hex_tiles refuses every column beyond the eleven of the legacy payload (400 PGRST204).
    void setLegacyTileSchema(bool legacy) { legacyTileSchema_ = legacy; }
    // players refuses every column beyond id, username, faction_name, color_hex, reserve_hx, updated_at,
    // home_q and home_r (400 PGRST204, no name-clash marker).
    void setPlayerSchemaRejectsNewColumns(bool rejects) { playerSchemaRejectsNewColumns_ = rejects; }

    // "rest/v1/rpc/<name>"; without a handler a procedure is missing (404 PGRST202), except the two tick
    // procedures, which answer 204.
    void setProcedure(const std::string& name, std::function<LoopbackAnswer(const Json& body)> handler);

    // A fault for the requests of one method ("" for any) and route ("hex_tiles", "rpc/tick_shard_raiders").
    void injectFault(const std::string& method, const std::string& route, LoopbackFault fault);
    // Every fault still waiting goes: the double answers as a healthy backend again.
    void clearFaults() { faults_.clear(); }

    const std::vector<RecordedRequest>& requests() const { return requests_; }
    std::vector<RecordedRequest> requestsTo(const std::string& route) const;
    void clearRequests() { requests_.clear(); }

    // Answers every REST request with the right key in place of the built-in tables and procedures (a real
    // database behind the double); faults still come first.
    std::function<LoopbackAnswer(const RecordedRequest&)> restHandler;

    // Receives the socket of a websocket upgrade request, unread. Without a handler the upgrade goes to the
    // built-in realtime server.
    std::function<void(QTcpSocket*)> webSocketUpgradeHandler;

    // ---- realtime websocket ----
    // Upgrades on "/realtime/v1/websocket" with "apikey" = the key and "vsn" = "1.0.0" are accepted (anything
    // else gets 404, 401 or 400). Joins and heartbeats are answered with a "phx_reply" as the realtime server
    // does; a join reply lists the joined change feed under "postgres_changes" only when asked to.
    void setRealtimeJoinRepliesListChanges(bool listChanges) { joinRepliesListChanges_ = listChanges; }
    const std::vector<RealtimeConnection>& realtimeConnections() const { return realtimeConnections_; }
    std::size_t openRealtimeConnections() const;
    // Every text frame the client sent on all connections, in order of arrival.
    std::vector<std::string> realtimeFrames() const;
    // When on, every write the tables accept is announced, as the realtime server does, to each open connection
    // that joined that table's change feed ("INSERT" for a POST, "UPDATE" for a PATCH, "DELETE" for a DELETE).
    void setRealtimeAnnouncesTableWrites(bool announces) { announcesTableWrites_ = announces; }
    // To every open connection: a change message of the table in the realtime server's form, any text, or a
    // data frame.
    void pushRealtimeChange(const std::string& table, const std::string& type = "UPDATE");
    void pushRealtimeText(const std::string& text);
    void pushRealtimeBinary(const QByteArray& data);
    // Drops every open connection without a closing handshake, or only the one at that index of
    // realtimeConnections(); or closes them with a close frame.
    void dropRealtimeConnections();
    void dropRealtimeConnection(std::size_t index);
    void closeRealtimeConnections(int code = 1000);

private:
    struct Table {
        std::string keyColumn;
        std::vector<Json> rows;
        std::optional<MissingTableStyle> missing;
    };
    struct Connection {
        QByteArray buffer;
        bool busy = false;
    };

    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);
    void processNext(QTcpSocket* socket);
    void handle(QTcpSocket* socket, const RecordedRequest& request, bool keepAlive);
    void respond(QTcpSocket* socket, const LoopbackAnswer& answer, bool keepAlive);
    void drip(QPointer<QTcpSocket> socket, QByteArray rest, int millisecondsPerByte);
    std::optional<LoopbackFault> takeFault(const RecordedRequest& request);
    LoopbackAnswer answer(const RecordedRequest& request);
    LoopbackAnswer answerTable(const RecordedRequest& request, Table& table, const std::string& name);
    LoopbackAnswer answerProcedure(const RecordedRequest& request, const std::string& name);

    std::string anonKey_;
    QTcpServer server_;
    std::map<QTcpSocket*, Connection> connections_;
    std::map<std::string, Table> tables_;
    std::map<std::string, std::function<LoopbackAnswer(const Json&)>> procedures_;
    std::vector<std::tuple<std::string, std::string, LoopbackFault>> faults_;
    std::vector<RecordedRequest> requests_;
    bool legacyTileSchema_ = false;
    bool playerSchemaRejectsNewColumns_ = false;

    // ---- realtime websocket ----
    void upgradeToRealtime(QTcpSocket* socket, const QByteArray& head);
    void onRealtimeConnection();
    void answerRealtimeFrame(QWebSocket* socket, const std::string& text);
    void announceTableWrite(const RecordedRequest& request);
    static std::string changeMessage(const std::string& table, const std::string& type, std::int64_t id);
    QWebSocketServer realtimeServer_{QStringLiteral("loopback-realtime"), QWebSocketServer::NonSecureMode};
    std::vector<RealtimeConnection> realtimeConnections_;
    std::vector<std::pair<QPointer<QWebSocket>, std::size_t>> realtimeSockets_;  // socket, connection index
    std::map<quint16, std::size_t> upgradesInFlight_;  // client port, connection index
    std::vector<std::string> realtimeFrames_;
    bool joinRepliesListChanges_ = false;
    bool announcesTableWrites_ = false;
    std::int64_t realtimeChangeId_ = 0;
};

} // namespace tessavo::testing
