/*
 * Builds the backend settings from one of three sources: texts in the settings store, values
 * compiled into the build, or fixed presets. Every route ends in the constructor, so each endpoint
 * is sanitized and each key trimmed. loadConfig falls back to the mock preset instead of failing,
 * and loadAppConfig reads isMockTransport on that result as the sign that the store held nothing
 * usable.
 */
#include "Backend/SupabaseBackendConfig.h"

#include "Backend/BackendBuildSettings.h"
#include "Foundation/Text.h"

namespace tessavo {

namespace {

std::string trimmed(const std::string& text) { return text::trimWhitespaceAndNewlines(text); }

// What the platform's URL parser accepts: a non-empty text that parses strictly.
std::optional<QUrl> parseURL(const std::string& text) {
    if (text.empty()) return std::nullopt;
    QUrl url(QString::fromStdString(text), QUrl::StrictMode);
    if (!url.isValid() || url.isEmpty()) return std::nullopt;
    return url;
}

} // namespace

SupabaseBackendConfig::SupabaseBackendConfig(const QUrl& endpointURL, const std::string& anonKey,
                                             bool isRealtimeEnabled, bool isMockTransport)
    : endpointURL(sanitizeBaseURL(endpointURL)), anonKey(trimmed(anonKey)), isRealtimeEnabled(isRealtimeEnabled),
      isMockTransport(isMockTransport) {}

// The texts are trimmed before the test, so a build value made of white space alone counts as not
// supplied.
std::optional<SupabaseBackendConfig> SupabaseBackendConfig::production() {
    const auto url = parseURL(trimmed(build_settings::productionSupabaseURL));
    const std::string key = trimmed(build_settings::productionSupabaseAnonKey);
    if (!url || key.empty()) return std::nullopt;
    return SupabaseBackendConfig(*url, key, true, false);
}

SupabaseBackendConfig SupabaseBackendConfig::liveLocal() {
    return SupabaseBackendConfig(QUrl(QStringLiteral("http://127.0.0.1:54321")), "qz-test-tok-substituted", true,
                                 false);
}

SupabaseBackendConfig SupabaseBackendConfig::mock() {
    return SupabaseBackendConfig(QUrl(QStringLiteral("https://mock.tessavo.invalid")), "stub-test-tok", true, true);
}

SupabaseBackendConfig SupabaseBackendConfig::loadConfig(const SettingsTextReader& settings) {
    // An empty reader gives no URL and returns below, so the second call of settings is reached
    // only with a callable reader.
    const auto storedURL = settings ? settings(urlSettingsKey) : std::nullopt;
    if (!storedURL) return mock();
    const auto url = parseURL(trimmed(*storedURL));
    if (!url) return mock();
    const auto storedKey = settings(anonKeySettingsKey);
    if (!storedKey) return mock();
    const std::string key = trimmed(*storedKey);
    if (key.empty()) return mock();
    return SupabaseBackendConfig(*url, key, true, false);
}

// A usable pair in the settings wins over the build. The production preset is consulted only after
// loadConfig has fallen back.
SupabaseBackendConfig SupabaseBackendConfig::loadAppConfig(const SettingsTextReader& settings) {
    auto config = loadConfig(settings);
    if (!config.isMockTransport) return config;
    // Without a production backend from the build the game stays on the mock and plays offline.
    if (auto production = SupabaseBackendConfig::production()) return *production;
    return config;
}

// Works on the encoded text. A path of "/rest/v1//" first loses its slashes, then the suffix, then
// any slash left before it. The match is case-sensitive and removes one suffix only. If the
// remaining text no longer parses, the argument comes back unchanged.
QUrl SupabaseBackendConfig::sanitizeBaseURL(const QUrl& url) {
    std::string text = trimmed(url.toEncoded().toStdString());
    const auto stripSlashes = [&text] {
        while (!text.empty() && text.back() == '/') text.pop_back();
    };
    stripSlashes();
    static constexpr std::string_view suffix = "/rest/v1";
    if (text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0)
        text.erase(text.size() - suffix.size());
    stripSlashes();
    const auto parsed = parseURL(text);
    return parsed ? *parsed : url;
}

} // namespace tessavo
