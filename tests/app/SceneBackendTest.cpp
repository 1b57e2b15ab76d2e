/*
 * Checks how the scene backend is chosen from an environment-style text and the name of the OpenGL
 * renderer, through a table of both with the expected result. It also counts how often the
 * renderer is asked for.
 */
#include <gtest/gtest.h>

#include "Platform/SceneBackend.h"

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

TEST(SceneBackend, SoftwareWhereOpenGLRunsOnTheCpuOrIsMissingAndTheVariableWins) {
    // A renderer of nullopt stands for missing OpenGL. The Radeon name contains "LLVM" as well, so
    // that word alone must not lead to software.
    struct Case {
        const char* variable;
        std::optional<QString> renderer;
        SceneBackend expected;
    } cases[] = {
        {"", QStringLiteral("llvmpipe (LLVM 15.0.6, 256 bits)"), SceneBackend::software},
        {"", QStringLiteral("softpipe"), SceneBackend::software},
        {"", QStringLiteral("Software Rasterizer (swrast)"), SceneBackend::software},
        {"", std::nullopt, SceneBackend::software},
        {"", QStringLiteral("AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6)"), SceneBackend::graphicsApi},
        {"gl", QStringLiteral("llvmpipe"), SceneBackend::graphicsApi},
        {" GL ", std::nullopt, SceneBackend::graphicsApi},
        {"software", QStringLiteral("Mesa Intel(R) UHD Graphics 620"), SceneBackend::software},
        // A name it does not know is passed over: the machine decides.
        {"vulkan", QStringLiteral("Mesa Intel(R) UHD Graphics 620"), SceneBackend::graphicsApi},
    };
    for (const Case& c : cases) {
        int probes = 0;
        // Passed as a function so that the choice can skip the probe; the counter shows whether it
        // did.
        const auto renderer = [&] {
            ++probes;
            return c.renderer;
        };
        EXPECT_EQ(chooseSceneBackend(QString::fromLatin1(c.variable), renderer), c.expected) << c.variable;
        // OpenGL is probed only when the variable does not decide.
        const QString named = QString::fromLatin1(c.variable).trimmed().toLower();
        // " GL " is trimmed and lowered to "gl" and needs no probe, while "vulkan" needs exactly
        // one.
        EXPECT_EQ(probes, named == "gl" || named == "software" ? 0 : 1) << c.variable;
    }
}

}  // namespace TESSAVO_FILE_LOCAL
}  // namespace tessavo
