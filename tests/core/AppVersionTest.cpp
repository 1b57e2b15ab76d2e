/*
 * Checks that the version display strings are assembled from the separate AppVersion constants.
 */
#include "Models/AppVersion.h"

#include <gtest/gtest.h>

#include <string>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

TEST(AppVersionTest, DisplayTextsRepeatTheConstants) {
    EXPECT_EQ(AppVersion::raw, AppVersion::marketing);
    EXPECT_EQ(AppVersion::stage, AppVersion::phase);
    const std::string base =
        "v" + std::string(AppVersion::marketing) + " (" + std::string(AppVersion::stage) + " build " +
        std::to_string(AppVersion::buildNumber);
    EXPECT_EQ(AppVersion::fullDisplay, base + ")");
    EXPECT_EQ(AppVersion::fullDisplayWithTimestamp, base + " \xE2\x80\xA2 " + std::string(AppVersion::timestamp) + ")");
    // Pins the finished text as literal characters, so changing the version, stage, build number
    // or timestamp means updating this line as well.
    EXPECT_EQ(AppVersion::fullDisplayWithTimestamp, "v0.4.0 (Beta build 177 • 2026-12-04 08:30)");
}

} // namespace
} // namespace tessavo
