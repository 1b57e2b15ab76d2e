#pragma once

#include "Views/ToldProperties.h"

#include <QObject>
#include <QVariantList>

namespace tessavo {

// A presenter with two properties told by `changed`, a list among them, and one told by a signal of its own.
class ToldPropertiesFixture final : public QObject {
    Q_OBJECT
    Q_PROPERTY(int reserve MEMBER reserve NOTIFY changed)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(bool expanded MEMBER expanded NOTIFY expandedChanged)

public:
    int reserve = 0;
    std::vector<int> rowValues;
    bool expanded = false;
    ToldProperties told{this, &ToldPropertiesFixture::changed};

    // Built afresh at every read, as the screens' lists are.
    QVariantList rows() const {
        QVariantList list;
        for (const int value : rowValues) list.append(value);
        return list;
    }

signals:
    void changed();
    void expandedChanged();
};

} // namespace tessavo
