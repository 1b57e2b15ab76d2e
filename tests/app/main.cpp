#include <QGuiApplication>

#include <gmock/gmock.h>

// Application logic runs with a GUI application object on the offscreen platform: no window system needed.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
