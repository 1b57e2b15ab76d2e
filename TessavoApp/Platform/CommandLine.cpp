/*
 * Turns the argument list into either start-up options or an exit text with its code, without
 * ending the process itself. Checks run from the general to the particular: syntax, help, stray
 * arguments, conflicting options, and then the chosen option's value. The first one that applies
 * decides the result, and reportCommandLineExit later prints an exit text to the stream its code
 * calls for.
 */
#include "Platform/CommandLine.h"

#include <QCommandLineParser>
#include <QFileInfo>

#include <cmath>
#include <cstdio>
#include <optional>

namespace tessavo {

namespace {

CommandLineExit failure(const QString& text) { return {QStringLiteral("tessavo: ") + text, 2}; }

std::optional<LocationCoordinate2D> parsePosition(const QString& text) {
    const auto parts = text.split(QLatin1Char(','));
    // "51.5,-0.12" splits into two parts, while "51.5" gives one and "1,2,3" gives three, so both
    // of those are refused.
    if (parts.size() != 2) return std::nullopt;
    bool latitudeOK = false;
    bool longitudeOK = false;
    const double latitude = parts[0].trimmed().toDouble(&latitudeOK);
    const double longitude = parts[1].trimmed().toDouble(&longitudeOK);
    if (!latitudeOK || !longitudeOK || !std::isfinite(latitude) || !std::isfinite(longitude)) return std::nullopt;
    if (std::fabs(latitude) > 90 || std::fabs(longitude) > 180) return std::nullopt;
    return LocationCoordinate2D{latitude, longitude};
}

} // namespace

std::variant<CommandLineOptions, CommandLineExit> parseCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Tessavo, a territory strategy game played on the real map."));
    const auto help = parser.addHelpOption();
    const QCommandLineOption nmea(QStringLiteral("nmea"),
                                  QStringLiteral("Replays a recorded walk (NMEA sentences) as the player's position."),
                                  QStringLiteral("FILE"));
    const QCommandLineOption position(QStringLiteral("position"),
                                      QStringLiteral("Places the player at a fixed position, in degrees."),
                                      QStringLiteral("LAT,LON"));
    parser.addOption(nmea);
    parser.addOption(position);

    // parse() hands errors back, whereas process() would print them and exit on its own.
    if (!parser.parse(arguments)) return failure(parser.errorText());
    // Help wins over a stray argument or conflicting options, but an unknown option has already
    // failed above.
    if (parser.isSet(help)) return CommandLineExit{parser.helpText(), 0};
    if (!parser.positionalArguments().isEmpty())
        return failure(QStringLiteral("unexpected argument \"%1\"").arg(parser.positionalArguments().constFirst()));
    if (parser.isSet(nmea) && parser.isSet(position))
        return failure(QStringLiteral("--nmea and --position cannot be used together"));

    CommandLineOptions options;
    if (parser.isSet(nmea)) {
        const QString path = parser.value(nmea);
        const QFileInfo file(path);
        if (!file.isFile() || !file.isReadable())
            return failure(QStringLiteral("cannot read the recorded walk \"%1\"").arg(path));
        // The file is opened later, so the absolute path keeps it independent of the working
        // directory at that time.
        options.location = {LocationSourceOptions::Kind::nmeaReplay, file.absoluteFilePath(), {}};
    } else if (parser.isSet(position)) {
        const auto coordinate = parsePosition(parser.value(position));
        if (!coordinate)
            return failure(QStringLiteral("--position expects LAT,LON in degrees (latitude -90 to 90, longitude "
                                          "-180 to 180), for example --position 51.5,-0.12"));
        options.location = {LocationSourceOptions::Kind::fixedPosition, {}, *coordinate};
    }
    return options;
}

int reportCommandLineExit(const CommandLineExit& exit) {
    std::FILE* stream = exit.exitCode == 0 ? stdout : stderr;
    std::fputs(qPrintable(exit.text), stream);
    if (!exit.text.endsWith(QLatin1Char('\n'))) std::fputc('\n', stream);
    return exit.exitCode;
}

} // namespace tessavo
