/*
 * Checks the backend configuration, the text of the name-taken error and the rules that turn
 * connection facts into one sync status. Configuration tests pass a reader over a small map in
 * place of stored settings, so each case decides which keys exist. Loading either yields a
 * complete live configuration or falls back to the mock as a whole. The status tests are a table
 * in which each case makes two or more rules compete or leaves one to decide alone.
 */
#include "Backend/ShardSyncStatus.h"
#include "Backend/SupabaseBackendConfig.h"
#include "Backend/SupabaseServiceError.h"

#include <gtest/gtest.h>

#include <map>

using namespace tessavo;

namespace TESSAVO_FILE_LOCAL {

// The returned reader holds its own copy of the map, because the argument is gone by the time the
// reader is called. A missing key gives nullopt, which the reader keeps apart from a key stored
// with a blank value.
SettingsTextReader settingsWith(std::map<std::string, std::string> values) {
    return [values](const std::string& key) -> std::optional<std::string> {
        const auto it = values.find(key);
        if (it == values.end()) return std::nullopt;
        return it->second;
    };
}

// Trailing slashes go first, then one "/rest/v1", so "/rest/v1//" is removed whole while a doubled
// suffix leaves one behind. The match is case-sensitive, and a path before the suffix, such as
// "/base", is kept.
TEST(SupabaseBackendConfigTest, SanitizeBaseURLStripsSlashesAndOneRestSuffix) {
    const std::pair<const char*, const char*> cases[] = {
        {"https://example.test", "https://example.test"},
        {"https://example.test///", "https://example.test"},
        {"https://example.test/rest/v1", "https://example.test"},
        {"https://example.test/rest/v1//", "https://example.test"},
        {"https://example.test/rest/v1/rest/v1", "https://example.test/rest/v1"},
        {"https://example.test/REST/V1", "https://example.test/REST/V1"},
        {"https://example.test/base/rest/v1/", "https://example.test/base"},
        {"http://127.0.0.1:54321/", "http://127.0.0.1:54321"},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(SupabaseBackendConfig::sanitizeBaseURL(QUrl(input)).toString().toStdString(), expected) << input;
}

TEST(SupabaseBackendConfigTest, ConstructorSanitisesEndpointAndTrimsKey) {
    // The constructor cleans its arguments itself, so a configuration built directly gets the same
    // endpoint form and trimmed key as a loaded one.
    const SupabaseBackendConfig config(QUrl("https://example.test/rest/v1/"), " \n key-1\t\n", false, true);
    EXPECT_EQ(config.endpointURL, QUrl("https://example.test"));
    EXPECT_EQ(config.anonKey, "key-1");
    EXPECT_FALSE(config.isRealtimeEnabled);
    EXPECT_TRUE(config.isMockTransport);
}

TEST(SupabaseBackendConfigTest, LoadConfigFallsBackToMockOnEveryMissingOrUnusableValue) {
    const std::string url = SupabaseBackendConfig::urlSettingsKey;
    const std::string key = SupabaseBackendConfig::anonKeySettingsKey;
    // One usable value is not enough: a URL without a key, or a key without a URL, gives the mock.
    // Blank text counts as missing, and the last URL cannot be parsed because its bracket is never
    // closed.
    const std::map<std::string, std::string> mockCases[] = {
        {},
        {{key, "k"}},
        {{url, "   "}, {key, "k"}},
        {{url, "https://example.test"}},
        {{url, "https://example.test"}, {key, ""}},
        {{url, "https://example.test"}, {key, " \n\t "}},
        {{url, "http://[::1"}, {key, "k"}},
    };
    for (const auto& values : mockCases) {
        const auto config = SupabaseBackendConfig::loadConfig(settingsWith(values));
        EXPECT_EQ(config, SupabaseBackendConfig::mock());
        EXPECT_TRUE(config.isMockTransport);
    }
    // An empty reader is allowed and acts like settings with nothing stored; it must not be
    // called.
    EXPECT_EQ(SupabaseBackendConfig::loadConfig(nullptr), SupabaseBackendConfig::mock());
}

TEST(SupabaseBackendConfigTest, LoadConfigUsesStoredEndpointAndTrimmedKey) {
    const auto config = SupabaseBackendConfig::loadConfig(settingsWith({
        {SupabaseBackendConfig::urlSettingsKey, "  https://example.test/rest/v1/ \n"},
        {SupabaseBackendConfig::anonKeySettingsKey, "\n anon-key \u2003"},
    }));
    EXPECT_EQ(config.endpointURL, QUrl("https://example.test"));
    EXPECT_EQ(config.anonKey, "anon-key");
    EXPECT_TRUE(config.isRealtimeEnabled);
    EXPECT_FALSE(config.isMockTransport);
}

TEST(SupabaseBackendConfigTest, PresetsAndTheAppConfigWithoutABuildProduction) {
    EXPECT_TRUE(SupabaseBackendConfig::mock().isMockTransport);
    EXPECT_TRUE(SupabaseBackendConfig::mock().endpointURL.isValid());
    const auto local = SupabaseBackendConfig::liveLocal();
    EXPECT_EQ(local.endpointURL.scheme(), "http");
    EXPECT_EQ(local.endpointURL.port(), 54321);
    EXPECT_EQ(local.anonKey, "qz-test-tok-substituted");
    EXPECT_FALSE(local.isMockTransport);

    // The test build supplies no production backend: the app stays on the mock and plays offline; a
    // configuration stored by the player is used as it is.
    if (!SupabaseBackendConfig::production()) {
        EXPECT_EQ(SupabaseBackendConfig::loadAppConfig(settingsWith({})), SupabaseBackendConfig::mock());
    } else {
        EXPECT_FALSE(SupabaseBackendConfig::loadAppConfig(settingsWith({})).isMockTransport);
    }
    const auto stored = settingsWith({{SupabaseBackendConfig::urlSettingsKey, "http://127.0.0.1:1"},
                                      {SupabaseBackendConfig::anonKeySettingsKey, "k"}});
    // With usable stored values, the app's loader must give the same result as the plain one,
    // whatever the build supplies.
    EXPECT_EQ(SupabaseBackendConfig::loadAppConfig(stored), SupabaseBackendConfig::loadConfig(stored));
}

TEST(SupabaseServiceErrorTest, DisplayNameTakenQuotesTheNameAsGiven) {
    const auto error = SupabaseServiceError::displayNameTaken(" Ada  Lovelace");
    // The leading space and the double space stay in the message, and equality compares the name
    // as given, so the name with single spacing is a different error.
    EXPECT_STREQ(error.what(), "\" Ada  Lovelace\" is already taken by another player. Choose another name.");
    EXPECT_EQ(error, SupabaseServiceError::displayNameTaken(" Ada  Lovelace"));
    EXPECT_FALSE(error == SupabaseServiceError::displayNameTaken("Ada Lovelace"));
}

TEST(ShardSyncStatusTest, RawValuesLabelsAndColours) {
    EXPECT_EQ(rawValue(ShardSyncStatus::online), "online");
    EXPECT_EQ(label(ShardSyncStatus::syncing), "Syncing");
    EXPECT_EQ(colorHex(ShardSyncStatus::offline), "#FFB703");
    EXPECT_EQ(colorHex(ShardSyncStatus::online), "#28DB7A");
    EXPECT_EQ(fromRawValue<ShardSyncStatus>("offline"), ShardSyncStatus::offline);
    // Raw values are matched exactly: the capitalised form is a label, not a raw value, and gives
    // no status.
    EXPECT_EQ(fromRawValue<ShardSyncStatus>("Online"), std::nullopt);
}

TEST(ShardSyncStatusTest, ResolveTakesTheFirstRuleThatApplies) {
    using S = ShardSyncStatus;
    const auto connected0 = SupabaseConnectionState::connected(0);
    const auto connected2 = SupabaseConnectionState::connected(2);
    const auto disconnected = SupabaseConnectionState::disconnected();
    const auto connecting = SupabaseConnectionState::connecting();
    // The fields stand in the order of the function's parameters, so a row reads like a call.
    struct Case {
        bool server, boot, multiplayer;
        SupabaseConnectionState state;
        std::int64_t inFlight;
        bool pull, error;
        S expected;
    };
    // The rows show the order of the rules. An error wins over booting; booting or connecting wins
    // over a missing server; a missing server wins over work in flight and a pull; work in flight
    // wins over being disconnected. For example, the sixth row has one operation in flight while
    // disconnected and gives syncing, and the seventh differs only in a count of 0 and gives
    // offline. Connected with 0 channels is still online, but without multiplayer the result is
    // offline.
    const Case cases[] = {
        {true, true, true, connected2, 0, false, true, S::offline},
        {false, true, false, disconnected, 0, false, false, S::syncing},
        {true, false, true, connected2, 0, false, true, S::offline},
        {false, false, false, connecting, 0, false, false, S::syncing},
        {false, false, true, connected2, 3, true, false, S::offline},
        {true, false, true, disconnected, 1, false, false, S::syncing},
        {true, false, true, disconnected, 0, false, false, S::offline},
        {true, false, true, connected2, 0, true, false, S::syncing},
        {true, false, true, connected0, 0, false, false, S::online},
        {true, false, false, connected2, 0, false, false, S::offline},
    };
    for (const auto& c : cases)
        EXPECT_EQ(resolveShardSyncStatus(c.server, c.boot, c.multiplayer, c.state, c.inFlight, c.pull, c.error),
                  c.expected);
}

TEST(ShardSyncStatusTest, ConnectionStatesCompareByCaseAndCount) {
    EXPECT_EQ(SupabaseConnectionState::connected(1), SupabaseConnectionState::connected(1));
    // The channel count is part of the state, so a change in the count alone makes two connected
    // states unequal.
    EXPECT_NE(SupabaseConnectionState::connected(0), SupabaseConnectionState::connected(1));
    EXPECT_NE(SupabaseConnectionState::disconnected(), SupabaseConnectionState::connecting());
    // A default-made state is disconnected, so a new holder does not claim a connection it has not
    // made.
    EXPECT_EQ(SupabaseConnectionState{}, SupabaseConnectionState::disconnected());
}

} // namespace
