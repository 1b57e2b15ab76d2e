/*
 * Checks how the program's arguments turn into either options to run with or a text and code to
 * exit with. parseCommandLine returns a variant, so each test asserts which alternative it holds
 * before reading it. One test covers the accepted location sources, the other the refusals and the
 * help text.
 */
#include <gtest/gtest.h>

#include <QDir>

#include "Platform/CommandLine.h"

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using Kind = LocationSourceOptions::Kind;

TEST(CommandLine, ChoosesWhereThePositionComesFrom) {
    const QString walk = QStringLiteral(TESSAVO_TEST_DATA_DIR "/westminster-walk.nmea");
    struct Case {
        QStringList arguments;
        LocationSourceOptions expected;
    };
    // A leading minus is read as part of the value, not as an option, after a space or an equals
    // sign. A blank after the comma is allowed, the limits -90 and 180 are included, and the
    // replay path comes back absolute.
    const std::vector<Case> cases = {
        {{}, {}},
        {{"--position", "51.5,-0.12"}, {Kind::fixedPosition, {}, {51.5, -0.12}}},
        {{"--position", "-33.925, 18.424"}, {Kind::fixedPosition, {}, {-33.925, 18.424}}},
        {{"--position=-90,180"}, {Kind::fixedPosition, {}, {-90, 180}}},
        {{"--nmea", walk}, {Kind::nmeaReplay, QDir(walk).absolutePath(), {}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const auto parsed = parseCommandLine(QStringList{"tessavo"} + c.arguments);
        // The streamed text is evaluated only on failure; on success this std::get would throw.
        ASSERT_TRUE(std::holds_alternative<CommandLineOptions>(parsed))
            << std::get<CommandLineExit>(parsed).text.toStdString();
        EXPECT_EQ(std::get<CommandLineOptions>(parsed).location, c.expected);
    }
}

TEST(CommandLine, RefusesWhatItCannotUseWithAClearMessage) {
    const QString walk = QStringLiteral(TESSAVO_TEST_DATA_DIR "/westminster-walk.nmea");
    struct Case {
        QStringList arguments;
        QString message;
    };
    const QString positionHelp = "--position expects LAT,LON in degrees";
    // 91 and 180.5 lie just past the limits of 90 and 180. NaN compares false with any bound, so a
    // check for too small or too large alone would let it through.
    const std::vector<Case> cases = {
        {{"--position", "51.5"}, positionHelp},
        {{"--position", "91,0"}, positionHelp},
        {{"--position", "0,180.5"}, positionHelp},
        {{"--position", "north,east"}, positionHelp},
        {{"--position", "1,2,3"}, positionHelp},
        {{"--position", "nan,0"}, positionHelp},
        {{"--position"}, "Missing value after '--position'."},
        {{"--nmea", "/nonexistent/walk.nmea"}, "cannot read the recorded walk \"/nonexistent/walk.nmea\""},
        {{"--nmea", TESSAVO_TEST_DATA_DIR}, "cannot read the recorded walk"},
        {{"--nmea", walk, "--position", "1,2"}, "--nmea and --position cannot be used together"},
        {{"--teleport"}, "Unknown option 'teleport'."},
        {{"walk.nmea"}, "unexpected argument \"walk.nmea\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const auto parsed = parseCommandLine(QStringList{"tessavo"} + c.arguments);
        ASSERT_TRUE(std::holds_alternative<CommandLineExit>(parsed));
        const auto& exit = std::get<CommandLineExit>(parsed);
        // Refusals share code 2, while asking for help is no failure and gives 0.
        EXPECT_EQ(exit.exitCode, 2);
        EXPECT_TRUE(exit.text.startsWith("tessavo: ")) << exit.text.toStdString();
        EXPECT_TRUE(exit.text.contains(c.message)) << exit.text.toStdString();
    }

    const auto help = parseCommandLine({"tessavo", "--help"});
    ASSERT_TRUE(std::holds_alternative<CommandLineExit>(help));
    EXPECT_EQ(std::get<CommandLineExit>(help).exitCode, 0);
    EXPECT_TRUE(std::get<CommandLineExit>(help).text.contains("--nmea <FILE>"));
}

} // namespace TESSAVO_FILE_LOCAL
} // namespace tessavo
