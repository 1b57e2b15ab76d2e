#include "Views/ToldProperties.h"

#include <algorithm>

namespace tessavo {

ToldProperties::ToldProperties(QObject* presenter, const QMetaObject& type, std::initializer_list<int> ownSignals)
    : QObject(presenter), presenter_(presenter) {
    for (int i = 0; i < type.propertyCount(); ++i) {
        const QMetaProperty property = type.property(i);
        if (property.hasNotifySignal() &&
            std::find(ownSignals.begin(), ownSignals.end(), property.notifySignalIndex()) == ownSignals.end())
            properties_.push_back(property);
    }
}

void ToldProperties::tell() {
    QVariantList now;
    now.reserve(qsizetype(properties_.size()));
    for (const QMetaProperty& property : properties_) now.append(property.read(presenter_));
    const bool first = told_.isEmpty();
    std::vector<int> moved;
    for (std::size_t i = 0; i < properties_.size(); ++i) {
        if (!first && now[qsizetype(i)] == told_[qsizetype(i)]) continue;
        const int signal = properties_[i].notifySignalIndex();
        if (std::find(moved.begin(), moved.end(), signal) == moved.end()) moved.push_back(signal);
    }
    // Stored before any signal goes out: a binding run by one may ask for another tell.
    told_ = std::move(now);
    for (const int signal : moved) presenter_->metaObject()->method(signal).invoke(presenter_, Qt::DirectConnection);
}

} // namespace tessavo
