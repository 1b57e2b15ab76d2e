/*
 * Checks the conversions between QML values and the app's own types in both directions. One test
 * feeds a table of variants to the hex reader, which must answer with a coordinate or with
 * nothing; the other sends a record through JSON to a QML value and back.
 */
#include <gtest/gtest.h>

#include <QJSEngine>

#include <limits>

#include "Models/Onboarding/SafeOriginOption.h"
#include "ViewModels/QmlValues.h"

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

TEST(QmlValues, AHexFromQmlNeedsTwoWholeNumbers) {
    struct Case {
        const char* name;
        QVariant value;
        std::optional<HexCoordinate> hex;
    };
    // Numbers count as whole by value, not by type: 3.0 passes and 3.5 does not. 1e19 is whole
    // too, but lies above the 64-bit limit of about 9.2e18. The text "3" is refused although
    // QVariant could convert it.
    const std::vector<Case> cases = {
        {"integers", QVariantMap{{"q", 3}, {"r", -2}}, HexCoordinate{3, -2}},
        {"whole reals, as JavaScript holds numbers", QVariantMap{{"q", 3.0}, {"r", -2.0}}, HexCoordinate{3, -2}},
        {"a fraction", QVariantMap{{"q", 3.5}, {"r", 0}}, std::nullopt},
        {"not a number", QVariantMap{{"q", std::numeric_limits<double>::quiet_NaN()}, {"r", 0}}, std::nullopt},
        {"beyond 64 bits", QVariantMap{{"q", 1e19}, {"r", 0}}, std::nullopt},
        {"a text", QVariantMap{{"q", "3"}, {"r", 0}}, std::nullopt},
        {"a missing r", QVariantMap{{"q", 3}}, std::nullopt},
        {"no map at all", QVariant(7), std::nullopt},
        {"null", QVariant(), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fromQmlHex(c.value), c.hex);
    }
    // What a QML function hands over arrives as a script value.
    QJSEngine engine;
    // The variant holds a QJSValue here, not a QVariantMap, so the reader has to unwrap it first.
    // The round brackets in the script make the braces an object literal instead of a block.
    EXPECT_EQ(fromQmlHex(QVariant::fromValue(engine.evaluate("({q: 4, r: 1})"))), (HexCoordinate{4, 1}));
}

TEST(QmlValues, ARecordGoesToQmlAndBackUnchanged) {
    // An origin card hands back the record it was given.
    SafeOriginOption option;
    option.id = "park-1";
    option.title = "Riverside Park";
    option.coordinate = {2, -1};
    option.type = SafeOriginType::nearbyPark;
    option.offsetDistanceMeters = 120.5;
    option.recommendedBadge = "Recommended";
    EXPECT_EQ(fromQmlValue(toQmlValue(Json(option))).get<SafeOriginOption>(), option);
    option.recommendedBadge = std::nullopt;
    option.isPrivacySafe = false;
    // The second trip covers what the first cannot: an empty optional must come back empty, and a
    // false flag must stay false.
    EXPECT_EQ(fromQmlValue(toQmlValue(Json(option))).get<SafeOriginOption>(), option);
}

} // namespace TESSAVO_FILE_LOCAL
} // namespace tessavo
