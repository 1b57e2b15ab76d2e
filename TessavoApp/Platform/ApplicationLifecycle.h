#pragma once

#include <QObject>

#include <memory>

namespace tessavo {

// When the application comes to the front or leaves it, and when the system goes to sleep or wakes. The
// desktop one listens to the application's state and to logind; tests report the changes themselves.
// Signals come on the main thread, each only on a real change.
class ApplicationLifecycle : public QObject {
    Q_OBJECT

public:
    explicit ApplicationLifecycle(QObject* parent = nullptr) : QObject(parent) {}

    // The desktop's, made on first use.
    static std::shared_ptr<ApplicationLifecycle> system();

    bool isActive() const { return isActive_; }
    bool isSleeping() const { return isSleeping_; }

    void reportActive(bool active);
    void reportPrepareForSleep(bool sleeping);

signals:
    void didBecomeActive();
    void willResignActive();
    void willSleep();
    void didWake();

private:
    bool isActive_ = true;
    bool isSleeping_ = false;
};

// Follows QGuiApplication's application state and logind's PrepareForSleep on the system bus. Without a system
// bus (or without logind) only the application state is followed.
class DesktopApplicationLifecycle final : public ApplicationLifecycle {
    Q_OBJECT

public:
    explicit DesktopApplicationLifecycle(QObject* parent = nullptr);
    bool isListeningForSleep() const { return isListeningForSleep_; }

private slots:
    void prepareForSleep(bool start);

private:
    bool isListeningForSleep_ = false;
};

} // namespace tessavo
