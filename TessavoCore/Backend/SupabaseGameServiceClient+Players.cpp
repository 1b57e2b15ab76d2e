/*
 * Reads, writes and deletes player rows and guards the uniqueness of display names. A failed read
 * throws instead of passing for an empty table. Names are checked at two points:
 * isDisplayNameAvailable answers ahead of a write, and upsertPlayer reports a clash found by the
 * write itself, since another player can take the name between the two calls.
 */
#include "Backend/SupabaseGameServiceClient.h"

#include "Backend/SupabaseRest.h"
#include "Backend/SupabaseServiceError.h"
#include "Foundation/Text.h"
#include "Models/PlayerDisplayNameValidator.h"

namespace tessavo {

QCoro::Task<std::vector<SupabasePlayerRow>> SupabaseGameServiceClient::fetchPlayers() {
    RowQuery query{.columns = "*"};
    co_return requiredRows(co_await rows_->select(tables::players, std::move(query), timeouts_.standard));
}

QCoro::Task<std::optional<SupabasePlayerRow>> SupabaseGameServiceClient::fetchPlayer(std::string id) {
    RowQuery query{.filters = {RowFilter::equals("id", std::move(id))}, .columns = "*"};
    auto rows = requiredRows(co_await rows_->select(tables::players, std::move(query), timeouts_.standard));
    if (rows.empty()) co_return std::nullopt;
    co_return std::move(rows.front());
}

QCoro::Task<bool> SupabaseGameServiceClient::isDisplayNameAvailable(std::string name,
                                                                   std::optional<std::string> excludingPlayerID) {
    const auto validation = PlayerDisplayNameValidator::validate(name);
    const auto normalized = validation.normalizedValue();
    // A name that fails validation counts as unavailable, and no request is sent for it.
    if (!normalized) co_return false;

    // No filter is set, because the comparison below works on normalized names and has to run here
    // over the rows returned.
    RowQuery query{.columns = "id,username"};
    const auto rows = requiredRows(co_await rows_->select(tables::playerNames, std::move(query), timeouts_.standard));
    for (const auto& row : rows) {
        // The player's own row is skipped, so keeping the current name or changing only its case
        // is not a clash.
        if (excludingPlayerID && row.id == *excludingPlayerID) continue;
        if (text::caseInsensitiveEquals(PlayerDisplayNameValidator::normalize(row.username), *normalized))
            co_return false;
    }
    co_return true;
}

QCoro::Task<void> SupabaseGameServiceClient::upsertPlayer(
    std::string id, std::string username, std::optional<std::string> gameCenterId, std::string factionName,
    std::string colorHex, std::int64_t reserveHX, std::optional<ResourceBundle> resources,
    std::optional<HexCoordinate> homeCoordinate, bool isPrivacySafe, bool clearHomeCoordinate,
    std::optional<std::int64_t> diplomacyKarma) {
    const SupabasePlayerUpsert write{.id = std::move(id),
                                     .username = username,
                                     .gameCenterId = std::move(gameCenterId),
                                     .factionName = std::move(factionName),
                                     .colorHex = std::move(colorHex),
                                     .reserveHX = reserveHX,
                                     .resources = std::move(resources),
                                     .homeCoordinate = homeCoordinate,
                                     .isPrivacySafe = isPrivacySafe,
                                     .clearHomeCoordinate = clearHomeCoordinate,
                                     .diplomacyKarma = diplomacyKarma};
    HTTPAnswer answer = co_await rows_->upsert(tables::players, write, timeouts_.standard);
    // Tested before the retry, because a name clash can arrive as a 400 too, and dropping columns
    // would not cure it.
    if (isDisplayNameUniqueViolation(answer)) throw SupabaseServiceError::displayNameTaken(username);
    if (rest::hasStatus(answer, {400})) {
        // An older players table may lack the newer columns: one more try with the core columns only.
        answer = co_await rows_->upsert(tables::players, write, timeouts_.standard, RowColumns::legacyCore);
        // The first 400 may have been about columns, so a name clash can show up only on this
        // second write.
        if (isDisplayNameUniqueViolation(answer)) throw SupabaseServiceError::displayNameTaken(username);
    }
    validateHTTPResponse(answer);
}

QCoro::Task<void> SupabaseGameServiceClient::deletePlayer(std::string id) {
    RowQuery query{.filters = {RowFilter::equals("id", id)}};
    co_await deleteRowsStrict(tables::players, std::move(query));
}

} // namespace tessavo
