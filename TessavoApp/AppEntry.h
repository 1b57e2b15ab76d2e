#pragma once

// The program's start: it wires every layer of the application together, so it sits above them all.

class QGuiApplication;
class QQmlEngine;
class QQmlApplicationEngine;

namespace tessavo {

// Names the application (settings and data folders derive from these) and makes sure the icon font is there.
void configureApplication(QGuiApplication& app);

// The QML module lives in the program's resources; every engine that loads our QML needs this import path.
void addTessavoImportPath(QQmlEngine& engine);

// Loads the main window into the engine; false when it did not load (the errors are on stderr).
bool loadMainWindow(QQmlApplicationEngine& engine);

}  // namespace tessavo
