#include <QCoreApplication>

#include <gmock/gmock.h>

// The backend client runs its requests on a Qt event loop, so the suites need an application object.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
