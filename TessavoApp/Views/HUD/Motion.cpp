#include "Views/HUD/Motion.h"

#include <QQmlEngine>

#include <cmath>

namespace tessavo {

Motion& Motion::shared() {
    static auto* motion = new Motion;
    return *motion;
}

Motion* Motion::create(QQmlEngine*, QJSEngine*) {
    Motion* motion = &shared();
    // One object for every engine of the process; no engine owns it.
    QQmlEngine::setObjectOwnership(motion, QQmlEngine::CppOwnership);
    return motion;
}

void Motion::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    emit enabledChanged();
}

int Motion::duration(double seconds) const {
    return enabled_ ? static_cast<int>(std::lround(seconds * 1000)) : 0;
}

} // namespace tessavo
