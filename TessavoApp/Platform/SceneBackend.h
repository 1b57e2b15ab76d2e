#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace tessavo {

// How Qt Quick composes the window: through the graphics API Qt picks for the platform (OpenGL here), or with
// QPainter into the window's own memory (Qt Quick's software adaptation), which repaints and sends on only the
// parts of the window that changed.
enum class SceneBackend { graphicsApi, software };

// The environment variable that names the backend ("gl" or "software"), above what the machine suggests.
inline constexpr const char* sceneBackendVariable = "TESSAVO_SCENE_BACKEND";

// The backend for this machine. A valid `override` wins. Otherwise software where OpenGL is missing (`glRenderer`
// gives nothing) or is itself drawn on the CPU (Mesa's llvmpipe, softpipe or swrast): composing a window through
// such a renderer costs tens of milliseconds of CPU a frame, painting only the changed part of it a fraction.
// `glRenderer` is asked only when there is no valid override.
SceneBackend chooseSceneBackend(const QString& override, const std::function<std::optional<QString>()>& glRenderer);

// GL_RENDERER of an OpenGL context made for an offscreen surface, or nothing when none can be made.
std::optional<QString> probeOpenGLRenderer();

// Chooses the backend from the environment and the machine and sets it for the windows to come; call once the
// application exists and before the first Qt Quick window. Qt's own variables (QT_QUICK_BACKEND,
// QSG_RHI_BACKEND), when set, decide instead and nothing is changed.
void applySceneBackend();

}  // namespace tessavo
