#pragma once

#include "Foundation/Json.h"
#include "Foundation/LocationCoordinate.h"
#include "Models/HexCoordinate.h"

#include <QGeoCoordinate>
#include <QString>
#include <QVariant>

#include <optional>
#include <string_view>
#include <vector>

namespace tessavo {

// How the view model's records read in QML: coordinates as {q, r}, places as coordinates, records as the
// maps and lists of their keyed form. What QML hands back (a hex, a record it was given) reads through the
// from* functions.
QVariantMap toQmlHex(const HexCoordinate& hex);
// Null without a hex.
QVariant toQmlHex(const std::optional<HexCoordinate>& hex);
QGeoCoordinate toQmlCoordinate(const LocationCoordinate2D& coordinate);
QString toQmlText(std::string_view text);
QVariant toQmlValue(const Json& json);

// A hex given as {q, r} with whole numbers; none for anything else.
std::optional<HexCoordinate> fromQmlHex(const QVariant& value);
// The keyed form of a value QML holds: maps, lists, texts, Booleans and numbers (whole numbers as integers).
Json fromQmlValue(const QVariant& value);

template <typename Record>
QVariantList toQmlList(const std::vector<Record>& records) {
    QVariantList list;
    list.reserve(static_cast<qsizetype>(records.size()));
    for (const auto& record : records) list.append(toQmlValue(Json(record)));
    return list;
}

} // namespace tessavo
