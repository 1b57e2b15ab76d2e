#pragma once

// The HTTP side of the hosted backend: addresses under the endpoint, the key in two headers, the body type,
// merge-duplicates upserts and the time-out of each request.

#include "Backend/BackendRowStore.h"

#include <QByteArray>
#include <QUrl>
#include <QCoroTask>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QNetworkAccessManager;
class QNetworkReply;

namespace tessavo {

// Query items in the order they are sent; values are percent-encoded on the way out.
using QueryItems = std::vector<std::pair<std::string, std::string>>;

class SupabaseRestTransport {
public:
    // What an answer may weigh: a list of rows, one row or a handful, a write's or a procedure's reply, the
    // reachability probe. A larger answer fails the request as soon as it is announced or has arrived.
    static constexpr qint64 listBodyLimit = qint64{32} << 20;
    static constexpr qint64 fewRowsBodyLimit = qint64{1} << 20;
    static constexpr qint64 replyBodyLimit = qint64{1} << 20;
    static constexpr qint64 probeBodyLimit = qint64{64} << 10;
    // The time-out only measures silence: a server dripping bytes would hold the request forever. The whole
    // request fails at this many times its time-out unless it sets a deadline of its own.
    static constexpr double deadlineTimeouts = 3;

    struct Request {
        QByteArray method;
        QUrl url;
        std::optional<QByteArray> body;
        double timeoutSeconds = 12;
        bool mergeDuplicates = false;
        qint64 maxBodyBytes = listBodyLimit;
        double deadlineSeconds = 0;  // 0: deadlineTimeouts times the time-out
    };

    SupabaseRestTransport(QUrl endpoint, std::string anonKey);
    ~SupabaseRestTransport();
    SupabaseRestTransport(const SupabaseRestTransport&) = delete;
    SupabaseRestTransport& operator=(const SupabaseRestTransport&) = delete;

    // endpoint + "rest/v1/<table>" with the query items; a URL error badURL when it cannot be formed.
    QUrl restURL(std::string_view table, const QueryItems& queryItems) const;
    // endpoint + "rest/v1/rpc/<name>".
    QUrl procedureURL(std::string_view name) const;

    QCoro::Task<HTTPAnswer> send(Request request);
    // The request on its way; the caller owns the reply. answerOf reads a finished reply (or throws its
    // transport error, a time-out past the deadline, or dataLengthExceedsMaximum past the body limit).
    QNetworkReply* start(const Request& request);
    static HTTPAnswer answerOf(QNetworkReply& reply);

private:
    QUrl endpointAppending(std::string_view path) const;

    QUrl endpoint_;
    std::string anonKey_;
    std::unique_ptr<QNetworkAccessManager> network_;
};

} // namespace tessavo
