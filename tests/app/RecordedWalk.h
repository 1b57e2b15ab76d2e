#pragma once

// Recorded walks (NMEA files in tests/data) as the fixes the location layer would deliver, read without a
// position source so that a test can hand them to the fake location service one by one.

#include <QDateTime>
#include <QFile>
#include <QGeoCoordinate>
#include <QGeoPositionInfo>
#include <QStringList>

#include <stdexcept>
#include <string>
#include <vector>

#include "Foundation/Clock.h"
#include "Platform/QtLocationService.h"

namespace tessavo::testing {

// "ddmm.mmmm" (or "dddmm.mmmm") and its hemisphere as signed degrees.
inline double nmeaDegrees(const QString& value, const QString& hemisphere, int degreeDigits) {
    const double degrees = value.left(degreeDigits).toDouble() + value.mid(degreeDigits).toDouble() / 60.0;
    return hemisphere == QLatin1String("S") || hemisphere == QLatin1String("W") ? -degrees : degrees;
}

// One fix per RMC sentence, converted as the Qt location service converts positions (no accuracy in the
// sentence: 10 metres). The times are moved so that the first fix is taken at `firstFixAt`.
inline std::vector<LocationFix> readRecordedWalk(const QString& name, Date firstFixAt) {
    QFile file(QStringLiteral(TESSAVO_TEST_DATA_DIR "/") + name);
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + name.toStdString());
    std::vector<LocationFix> fixes;
    std::optional<double> shift;
    while (!file.atEnd()) {
        const QString line = QString::fromLatin1(file.readLine()).trimmed();
        if (!line.startsWith(QLatin1String("$GPRMC,"))) continue;
        const QStringList field = line.section(QLatin1Char('*'), 0, 0).split(QLatin1Char(','));
        if (field.size() < 10 || field[2] != QLatin1String("A")) continue;
        const QDate date = QDate::fromString(field[9], QStringLiteral("ddMMyy")).addYears(100);
        const QTime time(field[1].left(2).toInt(), field[1].mid(2, 2).toInt(), 0);
        const double seconds = field[1].mid(4).toDouble();
        QGeoPositionInfo info(QGeoCoordinate(nmeaDegrees(field[3], field[4], 2), nmeaDegrees(field[5], field[6], 3)),
                              QDateTime(date, time, Qt::UTC).addMSecs(qint64(seconds * 1000)));
        info.setAttribute(QGeoPositionInfo::GroundSpeed, field[7].toDouble() * 1852.0 / 3600.0);
        if (!field[8].isEmpty()) info.setAttribute(QGeoPositionInfo::Direction, field[8].toDouble());
        if (!info.timestamp().isValid()) throw std::runtime_error("bad time in " + line.toStdString());
        LocationFix fix = QtLocationService::fixFrom(info);
        if (!shift) shift = firstFixAt.timeIntervalSince(fix.timestamp);
        fix.timestamp = fix.timestamp.addingTimeInterval(*shift);
        fixes.push_back(fix);
    }
    return fixes;
}

} // namespace tessavo::testing
