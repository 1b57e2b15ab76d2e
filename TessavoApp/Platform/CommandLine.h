#pragma once

#include "Platform/LocationSources.h"

#include <QString>
#include <QStringList>

#include <variant>

namespace tessavo {

// What the program was asked to do on its command line.
struct CommandLineOptions {
    LocationSourceOptions location;

    bool operator==(const CommandLineOptions&) const = default;
};

// The program ends before starting: help (exit code 0, on standard output) or an error (2, standard error).
struct CommandLineExit {
    QString text;
    int exitCode = 0;
};

// Reads the arguments (the program name first, as QCoreApplication::arguments() gives them).
std::variant<CommandLineOptions, CommandLineExit> parseCommandLine(const QStringList& arguments);

// Prints the text where it belongs and returns the exit code.
int reportCommandLineExit(const CommandLineExit& exit);

} // namespace tessavo
