#pragma once

// The live transport of one subscribed shard: the polling loop over "shard_events" and the realtime websocket
// joined to the change feeds. Both run on the Qt event loop of the client's thread and call the shard's
// listeners there. The client cancels and closes every one of them before it goes, so their pointer to the
// client is only followed while they are running.

#include "Backend/SupabaseShardEventRow.h"
#include "Foundation/Date.h"
#include "Models/HexShardID.h"
#include "Models/RegionShardEvent.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QWebSocketProtocol>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class QNetworkReply;
class QWebSocket;

namespace tessavo {

class SupabaseGameServiceClient;

namespace realtime {

// The change feeds every realtime websocket joins, in the order of the joins.
inline constexpr std::array<const char*, 3> joinedTables = {"hex_tiles", "diplomatic_relations", "world_shards"};

// "ws" for an "http" endpoint, "wss" otherwise; host and port kept; path "realtime/v1/websocket" after the
// endpoint's own path and a "/" unless it ends in one (as for the REST requests); query "apikey" = the key,
// then "vsn" = "1.0.0" (percent-encoded, so the key cannot change the address). None when no address results.
std::optional<QUrl> webSocketURL(const QUrl& endpoint, const std::string& anonKey);

// The compact texts of the frames the client sends, keys in protocol order.
std::string joinFrame(const std::string& table, std::int64_t ref);
std::string heartbeatFrame(std::int64_t ref);

// Whether a text frame reports a change: it mentions "postgres_changes", or "INSERT", "UPDATE" or "DELETE"
// in double quotes (case-sensitive).
bool isChangeMessage(std::string_view text);

} // namespace realtime

// Where the polling loop's next read of "shard_events" starts and which rows it has handed on. Reads overlap by a
// look-back below the newest row seen, because a row can become visible after rows stamped later than it (a row
// is stamped when its transaction starts, not when it commits) and rows sharing one stamp can straddle a page;
// the ids handed on keep the overlap from handing a row on twice. Rows stamped no later than the moment of
// subscribing are never handed on.
class ShardEventCursor {
public:
    // One polling interval: catches a row whose transaction ran up to that long, far beyond the backend's writes.
    static constexpr double lookBackSeconds = 8;
    // Rows per read.
    static constexpr std::size_t pageSize = 20;

    explicit ShardEventCursor(Date subscribedAt);

    // The earliest "created_at" the next read asks for, inclusive. The read sends it to the millisecond,
    // rounded down, so it may return a few rows of the millisecond below; `take` drops those it must.
    Date readFrom() const;

    // Takes the rows of one successful read, oldest first, and returns those not handed on before, in the
    // order read. After a full page the next read starts at the page's last stamp without look-back (the page
    // may have cut a run of rows of that stamp short). If that page held one stamp only and nothing new, the
    // next read starts past that millisecond: rows beyond a page of one identical stamp are the one thing
    // this cannot read, as the order gives no way to page within a stamp.
    std::vector<SupabaseShardEventRow> take(std::vector<SupabaseShardEventRow> rows);

    Date newestSeen() const { return newestSeen_; }
    // The number of ids remembered; bounded by the rows of one look-back window.
    std::size_t rememberedCount() const { return delivered_.size(); }

private:
    Date lowestReadFrom() const;

    Date subscribedAt_;
    Date newestSeen_;
    std::optional<Date> continueFrom_;
    std::unordered_map<UUID, Date> delivered_;
};

// Every interval, reads the shard's events from a little below the newest seen (see ShardEventCursor) and hands
// the ones not handed on before to the listeners; a read that finds none or fails hands them one
// "shardSyncTick" instead, and a failed read leaves the cursor as it was. The next cycle starts one interval after
// the previous one ended. Owned through shared pointers whose deleter defers the deletion to the event loop,
// so a listener may drop the last one (by unsubscribing or destroying the client) while it runs.
class ShardPollingLoop final : public QObject, public std::enable_shared_from_this<ShardPollingLoop> {
public:
    static std::shared_ptr<ShardPollingLoop> start(SupabaseGameServiceClient& client, HexShardID shard,
                                                   double intervalSeconds);
    ~ShardPollingLoop() override;

    // Ends the loop; a read in flight is aborted and nothing more is delivered.
    void cancel();
    bool isCancelled() const { return cancelled_; }

private:
    ShardPollingLoop(SupabaseGameServiceClient& client, HexShardID shard, double intervalSeconds);
    void runCycle();
    void finishCycle(QNetworkReply* reply);
    void deliver(const std::vector<RegionShardEvent>& events);

    SupabaseGameServiceClient* client_;
    HexShardID shard_;
    std::string channel_;
    ShardEventCursor cursor_;
    QTimer timer_;
    QNetworkReply* reply_ = nullptr;
    bool cancelled_ = false;
};

// One realtime websocket: sends the three joins, a heartbeat every interval, and turns every text frame that
// reports a change into a "shardSyncTick" for the shard's listeners. A receive error (the server closing or
// dropping the connection, or a connection that never opens) ends the receiving and the heartbeats; there is
// no reconnection. Frames sent before the connection is open wait for it, in order.
class ShardRealtimeSocket final : public QObject, public std::enable_shared_from_this<ShardRealtimeSocket> {
public:
    static std::shared_ptr<ShardRealtimeSocket> open(SupabaseGameServiceClient& client, HexShardID shard,
                                                     const QUrl& url, double heartbeatSeconds);
    ~ShardRealtimeSocket() override;

    // Closes the websocket with the code; receiving and heartbeats end at once. The websocket itself goes once
    // the closing handshake is over.
    void close(QWebSocketProtocol::CloseCode code);
    bool isReceiving() const { return receiving_; }

private:
    ShardRealtimeSocket(SupabaseGameServiceClient& client, HexShardID shard, double heartbeatSeconds);
    void send(const std::string& frame);
    void sendPending();
    void onText(const QString& message);
    void endReceiving();

    SupabaseGameServiceClient* client_;
    HexShardID shard_;
    std::string channel_;
    QWebSocket* socket_ = nullptr;
    QTimer heartbeat_;
    std::int64_t heartbeatRef_ = 10;
    std::vector<QString> pending_;
    bool receiving_ = true;
};

} // namespace tessavo
