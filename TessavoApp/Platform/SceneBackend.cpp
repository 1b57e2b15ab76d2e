/*
 * Decides whether Qt Quick draws through the graphics API or in software. applySceneBackend reads
 * the environment and hands the OpenGL probe to chooseSceneBackend as a function, so a context is
 * made only when the variable gives no usable name. The choice itself touches no OpenGL and can be
 * run with any renderer answer.
 */
#include "Platform/SceneBackend.h"

#include <QLoggingCategory>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGRendererInterface>

namespace tessavo {

namespace {

Q_LOGGING_CATEGORY(sceneLog, "tessavo.scene")

bool isCpuRenderer(const QString& renderer) {
    // A substring match, because the renderer string can carry more text around the driver's name.
    for (const char* name : {"llvmpipe", "softpipe", "swrast"})
        if (renderer.contains(QLatin1String(name), Qt::CaseInsensitive)) return true;
    return false;
}

}  // namespace

SceneBackend chooseSceneBackend(const QString& override, const std::function<std::optional<QString>()>& glRenderer) {
    const QString named = override.trimmed().toLower();
    if (named == QLatin1String("gl") || named == QLatin1String("opengl")) return SceneBackend::graphicsApi;
    if (named == QLatin1String("software")) return SceneBackend::software;
    // An unknown name only warns, then the machine decides as if the variable were unset.
    if (!named.isEmpty())
        qCWarning(sceneLog) << sceneBackendVariable << "names no backend (gl or software):" << override;
    const std::optional<QString> renderer = glRenderer ? glRenderer() : std::nullopt;
    return !renderer || isCpuRenderer(*renderer) ? SceneBackend::software : SceneBackend::graphicsApi;
}

std::optional<QString> probeOpenGLRenderer() {
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    // glGetString needs a current context, so each step must succeed before the next is tried.
    if (!surface.isValid() || !context.create() || !context.makeCurrent(&surface)) return std::nullopt;
    const auto* text = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
    std::optional<QString> renderer = text ? std::optional(QString::fromLatin1(text)) : std::nullopt;
    context.doneCurrent();
    return renderer;
}

void applySceneBackend() {
    if (qEnvironmentVariableIsSet("QT_QUICK_BACKEND") || qEnvironmentVariableIsSet("QSG_RHI_BACKEND")) return;
    const SceneBackend backend = chooseSceneBackend(qEnvironmentVariable(sceneBackendVariable), probeOpenGLRenderer);
    // For the graphics API nothing is set, which leaves the pick to Qt.
    if (backend == SceneBackend::software) QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    qCInfo(sceneLog) << "scene backend:" << (backend == SceneBackend::software ? "software" : "graphics API");
}

}  // namespace tessavo
