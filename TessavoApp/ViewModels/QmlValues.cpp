/*
 * Carries values between C++ and QML in both directions, with Json as the middle form for whole
 * records. toQmlValue and fromQmlValue walk nested maps and lists recursively, while hexes have a
 * direct path of their own. Values coming back may be wrapped JavaScript objects with numbers
 * stored as reals, so both readers first unwrap them with plain and then use wholeNumber to
 * recover integers. No function keeps state.
 */
#include "ViewModels/QmlValues.h"

#include <QJSValue>

#include <cmath>

namespace tessavo {

QVariantMap toQmlHex(const HexCoordinate& hex) {
    // Naming qint64 fixes the stored type as LongLong, one that wholeNumber accepts on the way
    // back.
    return {{QStringLiteral("q"), QVariant::fromValue<qint64>(hex.q)},
            {QStringLiteral("r"), QVariant::fromValue<qint64>(hex.r)}};
}

QVariant toQmlHex(const std::optional<HexCoordinate>& hex) {
    // An invalid variant, not a map of zeros, because {0, 0} is a real hex.
    if (!hex) return {};
    return toQmlHex(*hex);
}

QGeoCoordinate toQmlCoordinate(const LocationCoordinate2D& coordinate) {
    return QGeoCoordinate(coordinate.latitude, coordinate.longitude);
}

QString toQmlText(std::string_view text) {
    // A string_view need not end in a zero byte, so the length has to be passed along.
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
    // Kept apart from signed integers so that values above the signed 64-bit maximum survive.
    case Json::value_t::number_unsigned: return QVariant::fromValue<quint64>(json.get<std::uint64_t>());
    case Json::value_t::number_float: return json.get<double>();
    // JSON null ends here as an invalid variant, and fromQmlValue turns that back into null.
    default: return {};
    }
}

namespace {

// JavaScript numbers are reals: a whole number within 64 bits is an integer.
std::optional<std::int64_t> wholeNumber(const QVariant& value) {
    // Unsigned 64-bit values are not accepted here; fromQmlValue handles them before it calls
    // this.
    bool ok = false;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Long: {
        const qint64 whole = value.toLongLong(&ok);
        if (ok) return whole;
        return std::nullopt;
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        const double real = value.toDouble(&ok);
        // The limit lies just below 2^63 (about 9.22e18), beyond which the cast would be
        // undefined. So 3.0 gives 3, while 2.5, 1e19, NaN and infinity give none.
        if (!ok || !std::isfinite(real) || std::trunc(real) != real || std::fabs(real) >= 9.2e18) return std::nullopt;
        return static_cast<std::int64_t>(real);
    }
    default: return std::nullopt;
    }
}

// An object or array written in QML can arrive inside a QJSValue. Without unwrapping, its type
// would match no case in the readers.
QVariant plain(const QVariant& value) {
    if (value.typeId() == qMetaTypeId<QJSValue>()) return value.value<QJSValue>().toVariant();
    return value;
}

} // namespace

std::optional<HexCoordinate> fromQmlHex(const QVariant& given) {
    const QVariant value = plain(given);
    if (value.typeId() != QMetaType::QVariantMap) return std::nullopt;
    const QVariantMap map = value.toMap();
    // A missing key yields an invalid variant, which wholeNumber refuses, so {q: 2} is rejected
    // like {q: 2.5, r: 0}; {q: 2, r: -1} is accepted.
    const auto q = wholeNumber(map.value(QStringLiteral("q")));
    const auto r = wholeNumber(map.value(QStringLiteral("r")));
    if (!q || !r) return std::nullopt;
    return HexCoordinate{*q, *r};
}

Json fromQmlValue(const QVariant& given) {
    const QVariant value = plain(given);
    switch (value.typeId()) {
    case QMetaType::QVariantMap: {
        Json object = Json::object();
        const QVariantMap map = value.toMap();
        // The recursive call unwraps each nested value again, so a wrapped object inside a map is
        // read too.
        for (auto it = map.begin(); it != map.end(); ++it) object[it.key().toStdString()] = fromQmlValue(it.value());
        return object;
    }
    case QMetaType::QVariantList: {
        Json array = Json::array();
        for (const auto& element : value.toList()) array.push_back(fromQmlValue(element));
        return array;
    }
    case QMetaType::QString: return value.toString().toStdString();
    case QMetaType::Bool: return value.toBool();
    case QMetaType::ULongLong: return value.toULongLong();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::Double:
    case QMetaType::Float:
        // 4.0 becomes the integer 4, so integer fields read back as integers; 4.5 and 1e19 stay
        // reals.
        if (const auto whole = wholeNumber(value)) return *whole;
        return value.toDouble();
    // An unsupported type becomes null rather than being skipped, so list elements keep their
    // positions.
    default: return nullptr;
    }
}

} // namespace tessavo
