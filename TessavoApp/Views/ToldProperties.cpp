#include "Views/ToldProperties.h"

namespace tessavo {

ToldProperties::ToldProperties(QObject* presenter, const QMetaObject& type, QMetaMethod signal)
    : QObject(presenter), presenter_(presenter), signal_(signal) {
    for (int i = 0; i < type.propertyCount(); ++i) {
        const QMetaProperty property = type.property(i);
        if (property.hasNotifySignal() && property.notifySignalIndex() == signal.methodIndex())
            properties_.push_back(property);
    }
}

void ToldProperties::tell() {
    QVariantList now;
    now.reserve(qsizetype(properties_.size()));
    for (const QMetaProperty& property : properties_) now.append(property.read(presenter_));
    if (!stale_ && now == told_) return;
    told_ = std::move(now);
    stale_ = false;
    telling_ = true;
    signal_.invoke(presenter_, Qt::DirectConnection);
    telling_ = false;
}

} // namespace tessavo
