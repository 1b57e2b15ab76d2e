#pragma once

#include <QUrl>

#include <functional>
#include <optional>
#include <string>

namespace tessavo {

// Reads one text from the settings store ("user defaults"); none when nothing is stored under the key.
using SettingsTextReader = std::function<std::optional<std::string>(const std::string& key)>;

// Where the multiplayer backend is and how the client talks to it.
struct SupabaseBackendConfig {
    static constexpr const char* urlSettingsKey = "tessavo.supabase.url";
    static constexpr const char* anonKeySettingsKey = "tessavo.supabase.anonKey";

    QUrl endpointURL;
    std::string anonKey;
    bool isRealtimeEnabled = true;
    bool isMockTransport = false;

    // Stores the endpoint through sanitizeBaseURL and the key trimmed of white space and newlines.
    SupabaseBackendConfig(const QUrl& endpointURL, const std::string& anonKey, bool isRealtimeEnabled,
                          bool isMockTransport);

    // The hosted backend as the build supplied it (CMake cache variables TESSAVO_SUPABASE_URL and
    // TESSAVO_SUPABASE_ANON_KEY); none when the build supplies no endpoint or no key.
    static std::optional<SupabaseBackendConfig> production();
    // A development backend on the loopback interface.
    static SupabaseBackendConfig liveLocal();
    // The in-memory mock backend.
    static SupabaseBackendConfig mock();

    // The endpoint and key stored in the settings, or the mock preset when either is missing or unusable.
    static SupabaseBackendConfig loadConfig(const SettingsTextReader& settings);
    // loadConfig, with a mock result replaced by the production preset when the build has one.
    static SupabaseBackendConfig loadAppConfig(const SettingsTextReader& settings);

    // The endpoint without trailing slashes and without one trailing "/rest/v1".
    static QUrl sanitizeBaseURL(const QUrl& url);

    bool operator==(const SupabaseBackendConfig&) const = default;
};

} // namespace tessavo
