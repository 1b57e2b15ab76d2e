#include "Backend/SupabaseGameServiceClient.h"

#include "Backend/BackendRowCoding.h"
#include "Backend/SupabaseRest.h"
#include "Backend/SupabaseServiceError.h"
#include "Foundation/Numbers.h"
#include "Foundation/Text.h"
#include "Models/PlayerDisplayNameValidator.h"

namespace tessavo {

namespace rest {

void from_json(const Json& j, PlayerUsernameCheckRow& row) {
    row.id = keyed::required<std::string>(j, "id");
    row.username = keyed::required<std::string>(j, "username");
}

} // namespace rest

namespace {

// home_q/home_r: both null when the home is cleared, the coordinate when one is given, else left out so
// that the backend keeps what it has.
void putHome(Json& object, bool clearHomeCoordinate, const std::optional<HexCoordinate>& homeCoordinate) {
    if (clearHomeCoordinate) {
        object["home_q"] = nullptr;
        object["home_r"] = nullptr;
    } else if (homeCoordinate) {
        object["home_q"] = homeCoordinate->q;
        object["home_r"] = homeCoordinate->r;
    }
}

} // namespace

QCoro::Task<std::vector<SupabasePlayerRow>> SupabaseGameServiceClient::fetchPlayers() {
    if (config_.isMockTransport) co_return stateManager_->mockPlayers();
    const QueryItems query{{"select", "*"}};
    const HTTPAnswer answer = co_await get("players", query, timeouts_.standard);
    validateHTTPResponse(answer);
    co_return rest::decodeRows<SupabasePlayerRow>(answer.body);
}

QCoro::Task<bool> SupabaseGameServiceClient::isDisplayNameAvailable(std::string name,
                                                                   std::optional<std::string> excludingPlayerID) {
    const auto validation = PlayerDisplayNameValidator::validate(name);
    const auto normalized = validation.normalizedValue();
    if (!normalized) co_return false;

    if (config_.isMockTransport)
        co_return PlayerDisplayNameValidator::isUnique(*normalized, stateManager_->mockPlayers(), excludingPlayerID);

    const QueryItems query{{"select", "id,username"}};
    const HTTPAnswer answer = co_await get("players", query, timeouts_.standard);
    validateHTTPResponse(answer);
    for (const auto& row : rest::decodeRows<rest::PlayerUsernameCheckRow>(answer.body)) {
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
    const auto clampedKarma = [](std::int64_t karma) {
        return clampValue(karma, SupabasePlayerRow::minKarma, SupabasePlayerRow::maxKarma);
    };

    if (config_.isMockTransport) {
        const auto existing = stateManager_->mockPlayers();
        if (!PlayerDisplayNameValidator::isUnique(username, existing, id))
            throw SupabaseServiceError::displayNameTaken(username);
        std::int64_t karma = 0;
        if (diplomacyKarma) {
            karma = *diplomacyKarma;
        } else {
            for (const auto& row : existing)
                if (row.id == id) karma = row.diplomacyKarma;
        }
        const bool keepsHome = !clearHomeCoordinate && homeCoordinate;
        const ResourceBundle bundle = resources.value_or(ResourceBundle());
        stateManager_->setMockPlayer(SupabasePlayerRow(
            id, username, gameCenterId, factionName, colorHex, false, reserveHX, bundle[ResourceType::wood],
            bundle[ResourceType::stone], bundle[ResourceType::water],
            keepsHome ? std::optional(homeCoordinate->q) : std::nullopt,
            keepsHome ? std::optional(homeCoordinate->r) : std::nullopt, isPrivacySafe, clampedKarma(karma), now()));
        co_return;
    }

    Json object = Json::object();
    object["id"] = id;
    object["username"] = username;
    object["faction_name"] = factionName;
    object["color_hex"] = colorHex;
    object["reserve_hx"] = reserveHX;
    object["is_privacy_safe"] = isPrivacySafe;
    object["updated_at"] = rowcoding::dateText(now());
    if (gameCenterId) object["game_center_id"] = *gameCenterId;
    if (resources) {
        object["wood"] = (*resources)[ResourceType::wood];
        object["stone"] = (*resources)[ResourceType::stone];
        object["water"] = (*resources)[ResourceType::water];
    }
    if (diplomacyKarma) object["diplomacy_karma"] = clampedKarma(*diplomacyKarma);
    putHome(object, clearHomeCoordinate, homeCoordinate);

    HTTPAnswer answer = co_await upsert("players", "id", rest::body(object), timeouts_.standard);
    if (isDisplayNameUniqueViolation(answer)) throw SupabaseServiceError::displayNameTaken(username);
    if (rest::hasStatus(answer, {400})) {
        // An older players table may lack the newer columns: one more try with the core columns only.
        Json reduced = Json::object();
        reduced["id"] = id;
        reduced["username"] = username;
        reduced["faction_name"] = factionName;
        reduced["color_hex"] = colorHex;
        reduced["reserve_hx"] = reserveHX;
        reduced["updated_at"] = rowcoding::dateText(now());
        putHome(reduced, clearHomeCoordinate, homeCoordinate);
        answer = co_await upsert("players", "id", rest::body(reduced), timeouts_.standard);
        if (isDisplayNameUniqueViolation(answer)) throw SupabaseServiceError::displayNameTaken(username);
    }
    validateHTTPResponse(answer);
}

QCoro::Task<void> SupabaseGameServiceClient::deletePlayer(std::string id) {
    if (config_.isMockTransport) {
        stateManager_->removeMockPlayer(id);
        co_return;
    }
    const QueryItems query{{"id", "eq." + id}};
    validateHTTPResponse(co_await remove("players", query, timeouts_.standard));
}

} // namespace tessavo
