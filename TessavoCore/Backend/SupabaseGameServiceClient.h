#pragma once

#include "Backend/ClientStateManager.h"
#include "Backend/SupabaseBackendConfig.h"
#include "Backend/SupabasePlayerRow.h"
#include "Foundation/Clock.h"
#include "Foundation/Json.h"
#include "Foundation/Random.h"
#include "Models/HexCoordinate.h"
#include "Models/ResourceBundle.h"

#include <QByteArray>
#include <QUrl>
#include <QCoroTask>

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QNetworkAccessManager;

namespace tessavo {

// Seconds each kind of request may stay idle before it fails with a time-out.
struct SupabaseRequestTimeouts {
    double poll = 6;        // the polling read of new shard events
    double shardRead = 8;   // shard events, diplomacy, trade, world-shard and raider reads
    double procedure = 10;  // the shard procedures
    double standard = 12;   // tiles, players, every write and delete
};

// One answer of the backend: the HTTP status (none when the answer was not HTTP) and the body.
struct HTTPAnswer {
    std::optional<int> statusCode;
    QByteArray body;
};

// Query items in the order they are sent; values are percent-encoded on the way out.
using QueryItems = std::vector<std::pair<std::string, std::string>>;

// The one object through which the game talks to the hosted multiplayer backend, or to the in-memory mock
// backend when the configuration says so. Its operations are coroutines on the Qt event loop of the thread
// that created the client: call them from that thread and keep the client alive until they finish.
// Failures: BackendError (HTTP, URL and transport), DecodingError (an answer that does not read),
// SupabaseServiceError (a display name already taken).
class SupabaseGameServiceClient {
public:
    struct Dependencies {
        std::shared_ptr<Clock> clock;
        std::shared_ptr<RandomSource> random;
        SupabaseRequestTimeouts timeouts;
    };

    explicit SupabaseGameServiceClient(SupabaseBackendConfig config);
    SupabaseGameServiceClient(SupabaseBackendConfig config, Dependencies dependencies);
    ~SupabaseGameServiceClient();
    SupabaseGameServiceClient(const SupabaseGameServiceClient&) = delete;
    SupabaseGameServiceClient& operator=(const SupabaseGameServiceClient&) = delete;

    const SupabaseBackendConfig& config() const { return config_; }
    std::set<std::string> subscribedChannels() const;
    SupabaseConnectionState connectionState() const;

    // Players.
    QCoro::Task<std::vector<SupabasePlayerRow>> fetchPlayers();
    QCoro::Task<bool> isDisplayNameAvailable(std::string name, std::optional<std::string> excludingPlayerID);
    QCoro::Task<void> upsertPlayer(std::string id, std::string username, std::optional<std::string> gameCenterId,
                                   std::string factionName, std::string colorHex, std::int64_t reserveHX,
                                   std::optional<ResourceBundle> resources,
                                   std::optional<HexCoordinate> homeCoordinate, bool isPrivacySafe,
                                   bool clearHomeCoordinate, std::optional<std::int64_t> diplomacyKarma);
    QCoro::Task<void> deletePlayer(std::string id);

    // Taking things down.
    void disconnectAllShards();

    // The answer check shared by every table request: passes a 2xx answer; otherwise throws a BackendError
    // of the domain "Tessavo.Supabase" (code = status, "HTTP <code>: <body>" or "HTTP <code>") or, for an
    // answer that is not HTTP, the URL error badServerResponse.
    static void validateHTTPResponse(const HTTPAnswer& answer);
    // Whether a 409 or 400 answer reports a player row refused for a display name already in use.
    static bool isDisplayNameUniqueViolation(const HTTPAnswer& answer);

private:
    struct Request {
        QByteArray method;
        QUrl url;
        std::optional<QByteArray> body;
        double timeoutSeconds = 12;
        bool mergeDuplicates = false;
    };

    // endpoint + "rest/v1/<table>" with the query items; a URL error badURL when it cannot be formed.
    QUrl restURL(std::string_view table, const QueryItems& queryItems) const;
    // endpoint + "rest/v1/rpc/<name>".
    QUrl procedureURL(std::string_view name) const;
    QUrl endpointAppending(std::string_view path) const;

    QCoro::Task<HTTPAnswer> send(Request request);
    QCoro::Task<HTTPAnswer> get(const std::string& table, const QueryItems& queryItems, double timeoutSeconds);
    QCoro::Task<HTTPAnswer> remove(const std::string& table, const QueryItems& queryItems, double timeoutSeconds);
    QCoro::Task<HTTPAnswer> upsert(const std::string& table, const std::string& conflictColumn, QByteArray body,
                                   double timeoutSeconds);

    Date now() const { return clock_->now(); }

    SupabaseBackendConfig config_;
    std::shared_ptr<Clock> clock_;
    std::shared_ptr<RandomSource> random_;
    SupabaseRequestTimeouts timeouts_;
    std::unique_ptr<ClientStateManager> stateManager_;
    std::unique_ptr<QNetworkAccessManager> network_;
};

} // namespace tessavo
