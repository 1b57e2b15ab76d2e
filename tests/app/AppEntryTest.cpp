#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include "Platform/AppEntry.h"

namespace tessavo {
namespace {

TEST(AppEntry, LoadsTheMainWindowWithItsRootItems) {
    QQmlApplicationEngine engine;
    ASSERT_TRUE(loadMainWindow(engine));
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().value(0));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->objectName(), QStringLiteral("mainWindow"));
    EXPECT_NE(window->findChild<QQuickItem*>(QStringLiteral("mainGameView")), nullptr);
}

}  // namespace
}  // namespace tessavo
