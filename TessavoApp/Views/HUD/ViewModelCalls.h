#pragma once

#include <QByteArray>
#include <QMetaObject>
#include <QObject>
#include <QString>

namespace tessavo::hud {

// Calls a view-model operation by its name. The HUD names operations that other parts of the view model
// provide (quick pour, connection, war); until one exists the call does nothing and says so once in the log,
// instead of the screen failing to build. Answers whether the operation ran.
bool callViewModel(QObject* viewModel, const char* name);
bool callViewModel(QObject* viewModel, const char* name, bool argument);
bool callViewModel(QObject* viewModel, const char* name, const QString& argument);

} // namespace tessavo::hud
