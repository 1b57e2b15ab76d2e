/*
 * Builds the client, picks its row store and defines the answer checks the other operations share.
 * The choice between mock and REST is made once in the constructor, after which table operations
 * go through rows_ without asking again. validateHTTPResponse is the strict check, and
 * validateUnlessMissing lets 404 and 400 pass before handing over to it.
 */
#include "Backend/SupabaseGameServiceClient.h"

#include "Backend/BackendError.h"
#include "Backend/MockRowStore.h"
#include "Backend/RestRowStore.h"
#include "Backend/SupabaseRest.h"
#include "Backend/SupabaseRestTransport.h"
#include "Foundation/Text.h"

namespace tessavo {

namespace {

std::shared_ptr<RandomSource> systemRandom() {
    // The shared source lives for the whole process.
    return std::shared_ptr<RandomSource>(&SystemRandomSource::shared(), [](RandomSource*) {});
}

} // namespace

SupabaseGameServiceClient::SupabaseGameServiceClient(SupabaseBackendConfig config)
    : SupabaseGameServiceClient(std::move(config), Dependencies{}) {}

SupabaseGameServiceClient::SupabaseGameServiceClient(SupabaseBackendConfig config, Dependencies dependencies)
    : config_(std::move(config)), clock_(dependencies.clock ? dependencies.clock : SystemClock::shared()),
      random_(dependencies.random ? dependencies.random : systemRandom()), timeouts_(dependencies.timeouts),
      realtimeIntervals_(dependencies.realtime),
      stateManager_(std::make_unique<ClientStateManager>()),
      rest_(std::make_unique<SupabaseRestTransport>(config_.endpointURL, config_.anonKey)) {
    if (config_.isMockTransport)
        rows_ = std::make_unique<MockRowStore>(*stateManager_, *clock_);
    else
        rows_ = std::make_unique<RestRowStore>(*rest_, *clock_, *random_, std::move(dependencies.decoding));
}

// The loops were started with a reference to this client, so they are stopped here, before its
// members are destroyed.
SupabaseGameServiceClient::~SupabaseGameServiceClient() { stateManager_->stopAllNetworkLoops(); }

std::set<std::string> SupabaseGameServiceClient::subscribedChannels() const {
    return stateManager_->subscribedChannels();
}

SupabaseConnectionState SupabaseGameServiceClient::connectionState() const {
    return stateManager_->connectionState();
}

QUrl SupabaseGameServiceClient::rpcURL(const std::string& functionName) const {
    return rest_->procedureURL(functionName);
}

// MARK: - Answer checks

void SupabaseGameServiceClient::validateHTTPResponse(const HTTPAnswer& answer) {
    if (!answer.statusCode) throw urlError(URLErrorCode::badServerResponse);
    const int status = *answer.statusCode;
    if (status >= 200 && status <= 299) return;
    const auto text = rest::utf8Text(answer.body);
    // A body that is not valid text counts as empty. A 404 with the body " no route " gives "HTTP
    // 404: no route", and a blank body gives "HTTP 404".
    const std::string trimmed = text ? text::trimWhitespaceAndNewlines(*text) : std::string();
    std::string message = "HTTP " + std::to_string(status);
    if (!trimmed.empty()) message += ": " + trimmed;
    throw BackendError(BackendError::supabaseDomain, status, message);
}

void SupabaseGameServiceClient::validateUnlessMissing(const HTTPAnswer& answer) {
    if (rest::hasStatus(answer, {404, 400})) return;
    validateHTTPResponse(answer);
}

bool SupabaseGameServiceClient::isDisplayNameUniqueViolation(const HTTPAnswer& answer) {
    if (!answer.statusCode || (*answer.statusCode != 409 && *answer.statusCode != 400)) return false;
    // Lowercased so that the markers match in any case; they must themselves be written in lower
    // case.
    const std::string body = text::lowercased(rest::utf8Text(answer.body).value_or(std::string()));
    const auto contains = [&body](std::string_view marker) { return body.find(marker) != std::string::npos; };
    // 23505 is PostgreSQL's code for a unique violation and is enough alone, as is the index name.
    // The general phrase "duplicate key" counts only together with "username".
    return contains("23505") || contains("idx_players_unique_username_ci") ||
           (contains("duplicate key") && contains("username"));
}

} // namespace tessavo
