#include "ViewModels/QmlValues.h"

namespace tessavo {

QVariantMap toQmlHex(const HexCoordinate& hex) {
    return {{QStringLiteral("q"), QVariant::fromValue<qint64>(hex.q)},
            {QStringLiteral("r"), QVariant::fromValue<qint64>(hex.r)}};
}

QVariant toQmlHex(const std::optional<HexCoordinate>& hex) {
    if (!hex) return {};
    return toQmlHex(*hex);
}

QGeoCoordinate toQmlCoordinate(const LocationCoordinate2D& coordinate) {
    return QGeoCoordinate(coordinate.latitude, coordinate.longitude);
}

QString toQmlText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QVariant toQmlValue(const Json& json) {
    switch (json.type()) {
    case Json::value_t::object: {
        QVariantMap map;
        for (const auto& [name, value] : json.items()) map.insert(QString::fromStdString(name), toQmlValue(value));
        return map;
    }
    case Json::value_t::array: {
        QVariantList list;
        list.reserve(static_cast<qsizetype>(json.size()));
        for (const auto& element : json) list.append(toQmlValue(element));
        return list;
    }
    case Json::value_t::string: return QString::fromStdString(json.get_ref<const std::string&>());
    case Json::value_t::boolean: return json.get<bool>();
    case Json::value_t::number_integer: return QVariant::fromValue<qint64>(json.get<std::int64_t>());
    case Json::value_t::number_unsigned: return QVariant::fromValue<quint64>(json.get<std::uint64_t>());
    case Json::value_t::number_float: return json.get<double>();
    default: return {};
    }
}

} // namespace tessavo
