/*
 * Turns row queries, row writes and procedure calls into requests for the REST transport, and the
 * 2xx answers of reads into typed rows. Each operation builds one Request, awaits the transport
 * and returns its HTTPAnswer whatever the status, so the caller has to judge failures. Only
 * selectInto goes on to decode: small bodies at once on the calling thread, larger ones through a
 * worker. The transport, clock and random source are held by reference and must outlive the store.
 */
#include "Backend/RestRowStore.h"

#include "Backend/BackendError.h"
#include "Backend/BackendRowCoding.h"
#include "Backend/SupabaseRest.h"
#include "Backend/WorkerThread.h"
#include "Foundation/Numbers.h"
#include "Foundation/Variant.h"

#include <algorithm>

namespace tessavo {

namespace {

using Request = SupabaseRestTransport::Request;


// A read of one key, or with a small row limit, can legitimately answer only a few rows.
qint64 bodyLimitOf(BackendTableName table, const RowQuery& query) {
    // Limits 1 to 16 count as few. A limit of 17, a limit of 0 or no limit gets the list
    // allowance, unless an equals filter on the table's key narrows the read.
    const bool fewRows = (query.limit && *query.limit > 0 && *query.limit <= 16) ||
                         std::any_of(query.filters.begin(), query.filters.end(), [&](const RowFilter& filter) {
                             return filter.kind == RowFilter::Kind::equals && filter.column == table.key;
                         });
    return fewRows ? SupabaseRestTransport::fewRowsBodyLimit : SupabaseRestTransport::listBodyLimit;
}

// home_q/home_r: both null when the home is cleared, the coordinate when one is given, else left out so
// that the backend keeps what it has.
void putHome(Json& object, const SupabasePlayerUpsert& write) {
    // Clearing wins when the write also carries a coordinate.
    if (write.clearHomeCoordinate) {
        object["home_q"] = nullptr;
        object["home_r"] = nullptr;
    } else if (write.homeCoordinate) {
        object["home_q"] = write.homeCoordinate->q;
        object["home_r"] = write.homeCoordinate->r;
    }
}

// The legacy form holds the core columns an older players table has.
Json playerBody(const SupabasePlayerUpsert& write, RowColumns columns, Date now) {
    const bool all = columns == RowColumns::all;
    Json object = Json::object();
    object["id"] = write.id;
    object["username"] = write.username;
    object["faction_name"] = write.factionName;
    object["color_hex"] = write.colorHex;
    object["reserve_hx"] = write.reserveHX;
    if (all) object["is_privacy_safe"] = write.isPrivacySafe;
    // Stamped from the clock in both forms; the write itself has no say in it.
    object["updated_at"] = rowcoding::dateText(now);
    if (all) {
        // Optional values that are not set are left out rather than sent as null, so a merge keeps
        // what the stored row has.
        if (write.gameCenterId) object["game_center_id"] = *write.gameCenterId;
        if (write.resources) {
            object["wood"] = (*write.resources)[ResourceType::wood];
            object["stone"] = (*write.resources)[ResourceType::stone];
            object["water"] = (*write.resources)[ResourceType::water];
        }
        // Brought into the range minKarma to maxKarma before it is sent, so an out-of-range value
        // is corrected here instead of failing the write.
        if (write.diplomacyKarma)
            object["diplomacy_karma"] =
                clampValue(*write.diplomacyKarma, SupabasePlayerRow::minKarma, SupabasePlayerRow::maxKarma);
    }
    putHome(object, write);
    return object;
}

} // namespace

RestRowStore::RestRowStore(SupabaseRestTransport& transport, const Clock& clock, RandomSource& random,
                           RowDecoding decoding)
    : transport_(transport), clock_(clock), random_(random), decoding_(std::move(decoding)) {}

RestRowStore::~RestRowStore() = default;

template <typename Row>
std::vector<Row> RestRowStore::decode(const QByteArray& data) {
    // Shard event rows need the clock and the random source to fill gaps; the other row types are
    // read from the bytes alone.
    if constexpr (std::is_same_v<Row, SupabaseShardEventRow>)
        return rest::decodeShardEventRows(data, clock_.now(), random_);
    else
        return rest::decodeRows<Row>(data);
}

QCoro::Task<HTTPAnswer> RestRowStore::selectInto(BackendTableName table, RowQuery query, double timeoutSeconds,
                                                 RowsOut rows) {
    const qint64 limit = bodyLimitOf(table, query);
    Request request{"GET", transport_.restURL(table.name, rest::queryItems(query)), std::nullopt, timeoutSeconds,
                    false, limit};
    const HTTPAnswer answer = co_await transport_.send(std::move(request));
    // On any other status the caller's rows stay untouched. A 2xx body that cannot be decoded
    // surfaces as an exception, not as an answer.
    if (rest::isSuccess(answer)) {
        // Named, not a temporary of the co_await: GCC 12 can destroy such temporaries twice.
        QCoro::Task<> decoding = std::visit([&](auto* out) { return decodeInto(answer.body, out); }, rows);
        co_await decoding;
    }
    co_return answer;
}

// Writes through `rows` after a possible wait, so the caller must keep the vector alive until the
// task ends. The vector is replaced, not appended to.
template <typename Row>
QCoro::Task<> RestRowStore::decodeInto(QByteArray body, std::vector<Row>* rows) {
    // A body of exactly offThreadBytes already goes to the worker.
    if (body.size() < decoding_.offThreadBytes) {
        *rows = decode<Row>(body);
        co_return;
    }
    // Taken before the wait, because afterwards `this` may be gone and alive_ could no longer be
    // read.
    const std::weak_ptr<const bool> alive = alive_;
    // The worker's own copy: not a byte of it is shared with the reply or with this thread.
    QByteArray owned(body.constData(), body.size());
    body = QByteArray();
    if constexpr (std::is_same_v<Row, SupabaseShardEventRow>) {
        // Rows without an id take one from the store's random source, which stays on this thread.
        auto parsing = onWorkerThread(decoding_.runner, [owned = std::move(owned)] { return rest::parseBody(owned); });
        ParsedJson json = co_await parsing;
        // Must come before clock_, random_ or `rows` is touched: the store may have been destroyed
        // while the worker was parsing.
        if (alive.expired()) throw urlError(URLErrorCode::cancelled);
        *rows = rest::shardEventRowsOf(json, clock_.now(), random_);
    } else {
        auto reading = onWorkerThread(decoding_.runner, [owned = std::move(owned)] {
            return rest::decodeRows<Row>(owned);
        });
        // Held in a local until the check below has passed, so a read that outlives the store
        // never writes to the caller's vector.
        std::vector<Row> decoded = co_await reading;
        if (alive.expired()) throw urlError(URLErrorCode::cancelled);
        *rows = std::move(decoded);
    }
}

// The same GET as selectInto, but under its own body limit and with the body handed back
// undecoded.
QCoro::Task<HTTPAnswer> RestRowStore::probe(BackendTableName table, RowQuery query, double timeoutSeconds) {
    Request request{"GET",          transport_.restURL(table.name, rest::queryItems(query)),
                    std::nullopt,   timeoutSeconds,
                    false,          SupabaseRestTransport::probeBodyLimit};
    co_return co_await transport_.send(std::move(request));
}

Json RestRowStore::bodyOf(const RowWrite& row, RowColumns columns) const {
    // Only tiles and players have a legacy form; for the other row types `columns` makes no
    // difference.
    return std::visit(Overloaded{
                          [&](const SupabaseHexTileRow& tile) {
                              return columns == RowColumns::all ? Json(tile) : tile.legacyCorePayload(clock_.now());
                          },
                          [&](const SupabasePlayerUpsert& write) { return playerBody(write, columns, clock_.now()); },
                          [](const auto& other) { return Json(other); },
                      },
                      row);
}

QCoro::Task<HTTPAnswer> RestRowStore::upsertRow(BackendTableName table, RowWrite row, RowColumns columns,
                                                double timeoutSeconds) {
    QByteArray encoded = rest::body(bodyOf(row, columns));
    const QueryItems query{{"on_conflict", std::string(table.key)}};
    // The flag is true for upserts alone. Together with "on_conflict" it makes a row whose key
    // already exists update the stored one instead of being refused as a duplicate.
    Request request{"POST", transport_.restURL(table.name, query), std::move(encoded), timeoutSeconds, true,
                    SupabaseRestTransport::replyBodyLimit};
    co_return co_await transport_.send(std::move(request));
}

// A plain POST without "on_conflict", so an event is added and never merged into an existing one.
QCoro::Task<HTTPAnswer> RestRowStore::insert(BackendTable<SupabaseShardEventRow> table, SupabaseShardEventRow row,
                                             double timeoutSeconds) {
    QUrl url = transport_.restURL(table.name, {});
    Request request{"POST", std::move(url), rest::body(Json(row)), timeoutSeconds, false,
                    SupabaseRestTransport::replyBodyLimit};
    co_return co_await transport_.send(std::move(request));
}

// The filters of the query are what confines the delete, so the caller must supply them.
QCoro::Task<HTTPAnswer> RestRowStore::remove(BackendTableName table, RowQuery query, double timeoutSeconds) {
    Request request{"DELETE", transport_.restURL(table.name, rest::queryItems(query)), std::nullopt, timeoutSeconds,
                    false,    SupabaseRestTransport::replyBodyLimit};
    co_return co_await transport_.send(std::move(request));
}

QCoro::Task<HTTPAnswer> RestRowStore::call(std::string_view procedure, Json arguments, double timeoutSeconds) {
    QUrl url = transport_.procedureURL(procedure);
    Request request{"POST", std::move(url), rest::body(arguments), timeoutSeconds, false,
                    SupabaseRestTransport::replyBodyLimit};
    co_return co_await transport_.send(std::move(request));
}

// Builds the query items only to discard them: a refusal comes out as the exception of the same
// function that selectInto, probe and remove use to form their addresses.
void RestRowStore::checkQuery(const RowQuery& query) const { (void)rest::queryItems(query); }

} // namespace tessavo
