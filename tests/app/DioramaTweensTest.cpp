/*
 * Pins the numbers that the animation tweens return at chosen ages, along with the rest limits of
 * the two springs and the text form and equality of the types. The curve tests go through read,
 * which turns a curve name, an elapsed time and a duration into one double, so a single table can
 * mix tween types. That table fixes the values at the marks where a curve changes, and the
 * monotony test covers stretches between those marks. Elapsed time is handed to the tweens as
 * plain data, so no clock runs and no state passes between tests.
 */
#include <gtest/gtest.h>

#include "Services/Animation/DioramaTweens.h"

#include <functional>
#include <string>
#include <vector>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

// One curve read at one age: name, elapsed, duration, expected value.
struct CurveCase {
    // Has to match one of the names compared in read exactly, or the row fails as an unknown
    // curve.
    std::string curve;
    // May be negative or larger than the duration; such rows check the clamping at both ends.
    double elapsed;
    double duration;
    double expected;
};

// Builds the tweens with the same elapsed time and duration, then returns the one value the name
// asks for. To add a curve, add a branch here and rows to the table.
double read(const std::string& curve, double elapsed, double duration) {
    ParabolicProjectileTween claim{{}, {0, 0}, {1, 0}, ProjectileKind::claim, 1, "#00E5FF", elapsed, duration};
    // The mortar is a copy of the claim with only its kind changed, so a difference between their
    // curves can come from the kind alone. The explosive beam is made from the plain beam in the
    // same way.
    ParabolicProjectileTween mortar = claim;
    mortar.kind = ProjectileKind::mortar;
    BeamRayTween beam{{}, {0, 0}, {3, 0}, {}, {}, false, "#38BDF8", elapsed, duration};
    BeamRayTween explosive = beam;
    explosive.isExplosive = true;
    HexShockwaveTween shock{{}, {0, 0}, "#F59E0B", elapsed, duration};
    StructurePopInTween popIn{{}, {0, 0}, elapsed, duration};
    WorldSpaceFloaterTween floater{{}, {0, 0}, "+1 \u2B21", "#00E5FF", 18, elapsed, duration};

    if (curve == "progress") return claim.progress();
    // The flag becomes 1 or 0 so that it fits the numeric comparison used for the other curves.
    if (curve == "complete") return claim.isComplete() ? 1 : 0;
    if (curve == "eased") return claim.easedProgress();
    if (curve == "claim.flight") return claim.flightProgress();
    if (curve == "claim.impact") return claim.impactProgress();
    if (curve == "mortar.flight") return mortar.flightProgress();
    if (curve == "mortar.impact") return mortar.impactProgress();
    if (curve == "beam.alpha") return beam.alpha();
    if (curve == "beam.terminus") return beam.terminusShockwaveProgress();
    if (curve == "explosive.terminus") return explosive.terminusShockwaveProgress();
    if (curve == "shock.scale") return shock.scale();
    if (curve == "shock.alpha") return shock.alpha();
    if (curve == "popin.scale") return popIn.scale();
    if (curve == "text.rise") return floater.verticalRisePx();
    if (curve == "text.alpha") return floater.alpha();
    if (curve == "text.scale") return floater.scale();
    // The failure is recorded here because the 0 returned below is a valid expected value in many
    // rows, so a misspelt name could otherwise pass unnoticed.
    ADD_FAILURE() << "unknown curve " << curve;
    return 0;
}

TEST(DioramaTweens, CurvesAtTheirBoundaries) {
    // The middle values follow from the marks. Mortar flight at 0.39 is 0.39 / 0.78 = 0.5, and its
    // impact at 0.89 is (0.89 - 0.78) / 0.22 = 0.5. Cubic easing at 0.25 gives 4 * 0.25^3 =
    // 0.0625. The pop-in at 0.81 is halfway from 0.62 to 1, so its scale is halfway from 1.12 to
    // 1, which is 1.06.
    const std::vector<CurveCase> cases{
        // A duration of 0 or less: the tween is over at once.
        {"progress", 0, 0, 1},
        {"progress", 0.3, -1, 1},
        {"complete", 0, 0, 1},
        {"eased", 0, 0, 1},
        {"beam.alpha", 0, 0, 0},
        {"explosive.terminus", 0, 0, 1},
        {"mortar.flight", 0, 0, 1},
        {"mortar.impact", 0, 0, 1},
        {"popin.scale", 0, 0, 1},
        {"text.alpha", 0, 0, 0},
        {"text.scale", 0, 0, 1},
        {"text.rise", 0, 0, 18 + 44},
        {"shock.scale", 0, -2, 1.65},
        {"shock.alpha", 0, -2, 0},
        // Progress clamps; completion is at or past the duration.
        {"progress", -0.5, 1, 0},
        {"progress", 2, 1, 1},
        {"complete", 0.999, 1, 0},
        {"complete", 1, 1, 1},
        // Cubic ease in-out.
        {"eased", 0, 1, 0},
        {"eased", 0.25, 1, 0.0625},
        {"eased", 0.5, 1, 0.5},
        {"eased", 0.75, 1, 0.9375},
        {"eased", 1, 1, 1},
        // A claim flies on the eased curve and has no impact phase.
        {"claim.flight", 0.25, 1, 0.0625},
        {"claim.impact", 0.9, 1, 0},
        // Mortar: 78 % flight, linear, then 22 % impact.
        {"mortar.flight", 0.39, 1, 0.5},
        {"mortar.flight", 0.78, 1, 1},
        {"mortar.flight", -0.1, 1, 0},
        {"mortar.impact", 0.78, 1, 0},
        {"mortar.impact", 0.89, 1, 0.5},
        {"mortar.impact", 1, 1, 1},
        {"mortar.impact", -0.2, 1, 0},
        // Beam: linear fade in to 16 %, then out.
        {"beam.alpha", 0, 1, 0},
        {"beam.alpha", 0.08, 1, 0.5},
        {"beam.alpha", 0.16, 1, 1},
        {"beam.alpha", 1, 1, 0},
        {"beam.terminus", 0.5, 1, 0},
        {"explosive.terminus", 0.1, 1, 0},
        {"explosive.terminus", 0.55, 1, 0.5},
        {"explosive.terminus", 1, 1, 1},
        {"explosive.terminus", -0.3, 1, 0},
        // Hex outline: grows 0.5 to 1.65, fades 1 to 0.
        {"shock.scale", 0, 1, 0.5},
        {"shock.scale", 1, 1, 1.65},
        {"shock.alpha", 0, 1, 1},
        {"shock.alpha", 1, 1, 0},
        // Pop-in overshoot and settle.
        {"popin.scale", 0, 1, 0.15},
        {"popin.scale", -1, 1, 0.15},
        {"popin.scale", 0.62, 1, 1.12},
        {"popin.scale", 0.81, 1, 1.06},
        {"popin.scale", 1, 1, 1},
        // Floating text.
        {"text.scale", 0, 1, 0.85},
        {"text.scale", -1, 1, 0.85},
        {"text.scale", 0.18, 1, 1.06},
        {"text.scale", 0.32, 1, 1.0},
        {"text.scale", 0.9, 1, 1.0},
        {"text.alpha", -0.5, 1, 1},
        {"text.alpha", 0.3499, 1, 1},
        {"text.alpha", 1, 1, 0},
        {"text.alpha", 2, 1, 0},
        {"text.rise", 0, 1, 18},
        {"text.rise", 1, 1, 62},
    };
    // The tolerance absorbs rounding, since fractions such as 0.39 / 0.78 have no exact binary
    // form.
    for (const auto& c : cases)
        EXPECT_NEAR(read(c.curve, c.elapsed, c.duration), c.expected, 1e-9)
            << c.curve << " at " << c.elapsed << " of " << c.duration;
}

TEST(DioramaTweens, CurvesMoveTheRightWayBetweenTheirMarks) {
    // Beam alpha after its peak, text alpha after its hold and the text rise are strictly monotone.
    double lastBeam = 2, lastAlpha = 2, lastRise = -1;
    // Starts one step past the beam's peak at 0.16. The starting values 2, 2 and -1 lie outside
    // the curves' ranges, so the first comparison of each curve passes.
    for (int i = 17; i < 100; ++i) {
        // Dividing the integer counter keeps rounding errors from adding up over the steps.
        const double t = i / 100.0;
        const double beam = read("beam.alpha", t, 1);
        EXPECT_LT(beam, lastBeam) << t;
        lastBeam = beam;
        const double rise = read("text.rise", t, 1);
        EXPECT_GT(rise, lastRise) << t;
        lastRise = rise;
        // The text holds full alpha up to 0.35, where a strict decrease would fail, so the first
        // age compared is 0.36.
        if (t > 0.35) {
            const double alpha = read("text.alpha", t, 1);
            EXPECT_LT(alpha, lastAlpha) << t;
            lastAlpha = alpha;
        }
    }
}

TEST(DioramaTweens, SpringSettleBoundsAreStrict) {
    struct Case {
        // Magnitudes only; the loop below supplies the signs. At 0.00399 and 0.01999 the hover
        // lift rests but the height spring does not, because its speed limit is the tighter one.
        double distance, speed;
        bool heightSettled, hoverSettled;
    };
    // Height: distance below 0.005 and speed below 0.015; hover: below 0.004 and 0.02.
    const std::vector<Case> cases{
        {0.00499, 0.01499, true, false},
        {0.00499, 0.015, false, false},
        {0.005, 0.0, false, false},
        {0.00399, 0.01499, true, true},
        {0.00399, 0.01999, false, true},
        {0.00399, 0.02, false, false},
        {0.004, 0.0, true, false},
    };
    for (const auto& c : cases) {
        // Both signs of the distance and the speed; the target is 0 so the distance is exact.
        for (double sign : {1.0, -1.0}) {
            // The inner parentheses keep the preprocessor from splitting the braced initializer
            // into several macro arguments at its commas.
            EXPECT_EQ((HexHeightSpringTween{{1, 1}, sign * c.distance, 0, sign * c.speed}.isSettled()),
                      c.heightSettled)
                << c.distance << " " << c.speed;
            EXPECT_EQ((HexHoverLiftTween{{1, 1}, -sign * c.distance, 0, -sign * c.speed}.isSettled()),
                      c.hoverSettled)
                << c.distance << " " << c.speed;
        }
    }
}

TEST(DioramaTweens, ProjectileKindRawValuesAndEquality) {
    // The lookup is case sensitive, and text that matches no kind, including empty text, gives no
    // value rather than a default.
    EXPECT_EQ(fromRawValue<ProjectileKind>("beamExplode"), ProjectileKind::beamExplode);
    EXPECT_EQ(fromRawValue<ProjectileKind>("BeamExplode"), std::nullopt);
    EXPECT_EQ(fromRawValue<ProjectileKind>(""), std::nullopt);
    EXPECT_EQ(rawValue(ProjectileKind::attackRepelled), "attackRepelled");
    for (auto kind : allCases<ProjectileKind>()) EXPECT_EQ(fromRawValue<ProjectileKind>(rawValue(kind)), kind);
    // Adding or removing a kind changes this count, so it must be updated together with the enum.
    EXPECT_EQ(allCases<ProjectileKind>().size(), 9u);

    // Two shockwaves that agree in everything but their id are unequal, so the id takes part in
    // the comparison.
    const auto a = HexShockwaveTween{UUID::parse("00000000-0000-4000-8000-000000000001").value(), {1, 2}, "#F59E0B", 0, 1};
    auto b = a;
    EXPECT_EQ(a, b);
    b.id = UUID::parse("00000000-0000-4000-8000-000000000002").value();
    EXPECT_NE(a, b);
    EXPECT_EQ((HexHeightSpringTween{{1, 2}, 3, 4, 0.5}), (HexHeightSpringTween{{1, 2}, 3, 4, 0.5}));
}

} // namespace TESSAVO_FILE_LOCAL
} // namespace tessavo
