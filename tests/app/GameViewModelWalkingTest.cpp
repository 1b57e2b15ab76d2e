/*
 * Feeds location fixes, single or from recorded walks, to the view model and checks where the
 * walker ends up. A fix passes from the fake platform through the location manager to the walking
 * part, which may drop it silently, refuse it with an error banner, or turn it into one step for
 * each hex on the line to it. Other tests call the walking commands directly, bypassing that
 * judgement, to check banners, signals, claims and footholds. Time comes from the harness clock,
 * so it has to be moved before a fix is built: the interval between fixes decides which speeds are
 * plausible.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>

#include <algorithm>
#include <functional>

#include "GameViewModelTestSupport.h"
#include "RecordedWalk.h"
#include "Services/StrideLocationManager.h"

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using testing::ViewModelHarness;

const std::string local = GameWorldEngine::localPlayerID;
const std::string jumpBanner = "🛑 GPS jump detected · Stride movement paused";
const std::string hazardBanner = "⚠️ Flagged Hazard: Entry restricted on this hex.";

// The speed is given in whole km/h: 12 m/s is 43.2 km/h and appears as 43.
std::string drivingBanner(int kmh) {
    return "🚗 Driving detected (" + std::to_string(kmh) + " km/h) · Walk ≤ 35 km/h in Stride";
}

// A placed solo world (home base at (0, 0)) with location permission granted; every error banner shown is kept.
struct WalkHarness : ViewModelHarness {
    WalkHarness() {
        saveSoloWorld();
        // Permission is in place before start(), so the view model finds it granted from the
        // beginning.
        location->status = LocationAuthorizationStatus::authorizedAlways;
        start();
        // The signal also comes when a banner is cleared, so only changes that leave a text are
        // kept.
        QObject::connect(viewModel.get(), &GameViewModel::errorBannerChanged, [this] {
            if (const auto& banner = viewModel->errorBanner()) errorBanners.push_back(*banner);
        });
        sync->calls.clear();
    }
    GameViewModel& vm() { return *viewModel; }

    LocationCoordinate2D centre(const HexCoordinate& hex) { return hex.centerCoordinate(vm().anchorCoordinate(), 0, 0); }
    // The point a fraction of the way from the centre of `from` to the centre of `to`.
    LocationCoordinate2D between(const HexCoordinate& from, const HexCoordinate& to, double fraction) {
        // Plain interpolation in degrees is good enough over a few hexes. For neighbours, a
        // fraction of 0.5 lies on their shared border.
        const auto a = centre(from);
        const auto b = centre(to);
        return {a.latitude + (b.latitude - a.latitude) * fraction, a.longitude + (b.longitude - a.longitude) * fraction};
    }
    LocationFix fix(const LocationCoordinate2D& at, double accuracy = 10, double speed = 1.2) {
        LocationFix fix;
        fix.coordinate = at;
        // The fix is stamped with the present clock time, so advance the clock first and build the
        // fix afterwards.
        fix.timestamp = clock->now();
        fix.horizontalAccuracy = accuracy;
        fix.speed = speed;
        return fix;
    }
    // The platform reports a fix; the location manager hands it on from the main thread.
    void deliver(const LocationFix& fix) {
        // The held location is replaced as well as delivered, so both ways of learning the
        // position agree. Processing events afterwards completes the hand-over before the caller
        // checks anything.
        location->heldLocation = fix;
        location->deliver({fix});
        QCoreApplication::processEvents();
    }
    // Every fix of a recording, at the pace it was recorded; the walk starts where the first one lies.
    void walkRecording(const QString& file) {
        const auto fixes = testing::readRecordedWalk(file, clock->now());
        ASSERT_GT(fixes.size(), 2u);
        // The first fix is delivered before the walk begins, because startStride() without a hex
        // takes the walker's position from it. Its hex then becomes entry 0 of fixHexes, which
        // keeps that list in step with the recording.
        deliver(fixes.front());
        vm().walking().startStride(std::optional<HexCoordinate>());
        ASSERT_TRUE(vm().walking().isStrideActive());
        fixHexes.push_back(hexOf(fixes.front().coordinate));
        for (std::size_t i = 1; i < fixes.size(); ++i) {
            // The clock is set to the recorded time, not advanced by a fixed amount, so the speed
            // between two fixes is the one the recording has.
            clock->set(fixes[i].timestamp);
            // A longer list after delivery means this fix raised a banner. The banner is stored
            // with the index of the fix, so tests can say which fix was refused.
            const auto before = errorBanners.size();
            deliver(fixes[i]);
            if (errorBanners.size() > before) bannersByFix.emplace_back(i, errorBanners.back());
            fixHexes.push_back(hexOf(fixes[i].coordinate));
        }
    }
    HexCoordinate hexOf(const LocationCoordinate2D& at) { return HexCoordinate::from(at, vm().anchorCoordinate()); }
    // Needs an active walk, as it reads the stride directly; take the path before calling
    // endStride().
    std::vector<HexCoordinate> path() { return vm().walking().activeStride()->pathCoordinates; }
    long commands(const std::string& name) { return sync->count("submitOptimisticEnvelope(" + name + ")"); }
    void setSpoofDetection(bool enabled) {
        // Changes one switch in a copy of the current settings and writes the whole back, leaving
        // the other privacy settings as they were.
        auto settings = vm().privacy().settings();
        settings.isGPSSpoofDetectionEnabled = enabled;
        vm().privacy().setSettings(settings);
    }

    std::vector<std::string> errorBanners;
    // The index counts from 0 in the recording and so matches fixHexes. Fixes that raised no
    // banner have no entry.
    std::vector<std::pair<std::size_t, std::string>> bannersByFix;
    std::vector<HexCoordinate> fixHexes;
};

// A distance of exactly 1 is required, so a repeated hex fails just as a leap does. A path of one
// hex has nothing to compare.
void expectContiguous(const std::vector<HexCoordinate>& path) {
    for (std::size_t i = 1; i < path.size(); ++i)
        EXPECT_EQ(path[i - 1].distance(path[i]), 1) << "step " << i << " leaps from " << path[i - 1].description()
                                                    << " to " << path[i].description();
}

TEST(GameViewModelWalking, ASteadyRecordedWalkClaimsEveryHexUnderfoot) {
    WalkHarness harness;
    harness.walkRecording(QStringLiteral("westminster-walk.nmea"));
    auto& vm = harness.vm();

    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(harness.errorBanners.empty()) << harness.errorBanners.front();
    const auto path = harness.path();
    ASSERT_GE(path.size(), 10u);
    EXPECT_EQ(path.front(), harness.fixHexes.front());
    EXPECT_EQ(vm.walking().activeStride()->currentTile, harness.fixHexes.back());
    expectContiguous(path);
    // No hex the walker stood in was skipped, and each one entered was claimed on the way (auto-claim is on).
    for (const auto& hex : harness.fixHexes)
        EXPECT_NE(std::find(path.begin(), path.end(), hex), path.end()) << hex.description();
    // Starts at 1 because the first hex is where the walk began, not one that was entered by a
    // step. The number of step commands below is one less than the path length for the same
    // reason.
    for (std::size_t i = 1; i < path.size(); ++i)
        EXPECT_EQ(vm.engine().tile(path[i]).ownership.ownerID(), std::optional<std::string>(local))
            << path[i].description();
    EXPECT_EQ(harness.commands("stepStride"), static_cast<long>(path.size() - 1));
    // The camera went with the walker.
    EXPECT_TRUE(vm.walking().isCameraFollowingStride());
    EXPECT_EQ(harness.hexOf(vm.camera().cameraTargetCoordinate()), harness.fixHexes.back());

    // Copied before endStride(), after which there is no active stride to read the totals from.
    const auto walk = *vm.walking().activeStride();
    vm.walking().endStride();
    EXPECT_FALSE(vm.walking().isStrideActive());
    EXPECT_EQ(vm.statusBanner(), "Stride done · +" + std::to_string(walk.hxEarnedDuringStride) + " HX · " +
                                     std::to_string(walk.newlyDiscoveredTilesCount) + " discovered");
    EXPECT_GT(walk.newlyDiscoveredTilesCount, 0);
    EXPECT_EQ(harness.location->filter, StrideLocationManager::normalDistanceFilterMeters);
}

TEST(GameViewModelWalking, AGPSJumpAndABusRideAreRefusedAndTheWalkGoesOn) {
    WalkHarness harness;
    harness.walkRecording(QStringLiteral("westminster-walk-jump-and-bus.nmea"));
    auto& vm = harness.vm();

    // Fix 21 jumps 400 m north for one fix; fixes 36 to 40 are a bus ride at 12 m/s; the walk after the ride is
    // judged against the last walking fix until the time since then makes the distance plausible.
    ASSERT_GE(harness.bannersByFix.size(), 6u);
    EXPECT_EQ(harness.bannersByFix[0], std::make_pair(std::size_t{21}, jumpBanner));
    // Entry 0 belongs to the jump, so fixes 36 to 40 are entries 1 to 5: fix 36 is at 36 - 35 = 1.
    // Together they make up the six entries asserted above.
    for (std::size_t fix = 36; fix <= 40; ++fix)
        EXPECT_EQ(harness.bannersByFix[fix - 35], std::make_pair(fix, drivingBanner(43)));
    // How many fixes are still refused after the ride is left open, as are their speeds; only the
    // kind of banner and the place after fix 40 are fixed.
    for (std::size_t i = 6; i < harness.bannersByFix.size(); ++i) {
        EXPECT_GT(harness.bannersByFix[i].first, 40u);
        EXPECT_TRUE(harness.bannersByFix[i].second.starts_with("🚗 Driving detected (")) << harness.bannersByFix[i].second;
    }

    const auto path = harness.path();
    expectContiguous(path);
    EXPECT_EQ(std::find(path.begin(), path.end(), harness.fixHexes[21]), path.end());  // never went there
    EXPECT_EQ(vm.walking().activeStride()->currentTile, harness.fixHexes.back());
    ASSERT_TRUE(vm.privacy().lastLocationValidationResult());
    EXPECT_TRUE(vm.privacy().lastLocationValidationResult()->isValid);
}

// The same recording as in the test before, now without refusals. The path must still be
// contiguous, so the distant hex is reached and left through all the hexes in between.
TEST(GameViewModelWalking, WithSpoofDetectionOffTheJumpIsWalkedThereAndBack) {
    WalkHarness harness;
    harness.setSpoofDetection(false);
    harness.walkRecording(QStringLiteral("westminster-walk-jump-and-bus.nmea"));

    EXPECT_TRUE(harness.errorBanners.empty()) << harness.errorBanners.front();
    const auto path = harness.path();
    expectContiguous(path);
    EXPECT_NE(std::find(path.begin(), path.end(), harness.fixHexes[21]), path.end());
    EXPECT_EQ(harness.vm().walking().activeStride()->currentTile, harness.fixHexes.back());
}

// One fix judged by the gate, the walker in (0, 0) and the filter holding `reference` as its last sample.
struct GateCase {
    const char* name;
    double reference;  // where the last accepted fix lay, as a fraction of the way from (0, 0) to (1, 0)
    std::function<LocationFix(WalkHarness&)> fix;
    // Seconds between the reference and the judged fix. The same distance can pass or fail by this
    // alone, so far destinations get a longer time.
    double secondsLater = 3;
    bool spoofDetection = true;
    std::optional<HexCoordinate> restricted;
    // The one error banner expected; without a value, no error banner may appear at all.
    std::optional<std::string> banner;
    std::vector<HexCoordinate> steps;  // empty: the walker stays; with `lineTo`, computed
    // Only its presence matters: the line is then computed to the hex of the delivered fix, and
    // the value given here is not read.
    std::optional<HexCoordinate> lineTo;
    // The result is emptied before the fix, so kept means still empty: the fix was dropped before
    // it was validated.
    bool validationKept = false;  // lastLocationValidationResult stays as it was
};

TEST(GameViewModelWalking, TheSampleGateDecidesWhetherAFixMovesTheWalker) {
    constexpr double halfHex = 0.5;
    // Expressed as a fraction of the way between neighbours, so that metres can be added to
    // halfHex. Five metres are about 0.096, and the first case therefore goes from 0.404 to 0.596,
    // across the border.
    const double metre = 1.0 / 52.0;  // of the 52 m between neighbouring centres
    // Cases differ from a neighbour in one respect where possible: the same 10 m counts at 12 m
    // accuracy but not at 30 m. The far ones are given time to be plausible: three hexes are 156 m
    // in 60 s, 2.6 m/s, and thirteen are 676 m in 600 s, about 1.1 m/s. The thirteen are thus
    // dropped for distance, not speed, and without a banner.
    const std::vector<GateCase> cases = {
        {"precise jitter of 10 m across the border is a step", halfHex - 5 * metre,
         [&](WalkHarness& h) { return h.fix(h.between({0, 0}, {1, 0}, halfHex + 5 * metre), 12, 0.2); }, 3, true,
         std::nullopt, std::nullopt, {{1, 0}}},
        {"jitter of 6 m is not a step", halfHex - 3 * metre,
         [&](WalkHarness& h) { return h.fix(h.between({0, 0}, {1, 0}, halfHex + 3 * metre), 12, 0.2); }},
        {"imprecise jitter is not a step", halfHex - 5 * metre,
         [&](WalkHarness& h) { return h.fix(h.between({0, 0}, {1, 0}, halfHex + 5 * metre), 30, 0.2); }},
        {"a fix of 80 m accuracy is dropped without a word", 0,
         [](WalkHarness& h) { return h.fix(h.centre({1, 0}), 80); }, 30, true, std::nullopt, std::nullopt, {}, {},
         true},
        {"a jump of 300 m in 3 s is refused", 0,
         [](WalkHarness& h) {
             // Metres become degrees of latitude at about 111250 m per degree, so 300 m are
             // roughly 0.0027 degrees. In 3 s that is 100 m/s.
             auto at = h.centre({0, 0});
             at.latitude += 300.0 / 111250.0;
             return h.fix(at);
         },
         3, true, std::nullopt, jumpBanner},
        {"the same jump is walked along the line without spoof detection", 0,
         [](WalkHarness& h) {
             auto at = h.centre({0, 0});
             at.latitude += 300.0 / 111250.0;
             return h.fix(at);
         },
         3, false, std::nullopt, std::nullopt, {}, HexCoordinate{}},
        {"a reported speed of 12 m/s is driving", 0,
         [](WalkHarness& h) { return h.fix(h.between({0, 0}, {1, 0}, 0.2), 10, 12); }, 3, true, std::nullopt,
         drivingBanner(43)},
        {"three hexes away are three steps in line order", 0,
         [](WalkHarness& h) { return h.fix(h.centre({3, 0})); }, 60, true, std::nullopt, std::nullopt,
         {{1, 0}, {2, 0}, {3, 0}}},
        {"thirteen hexes away is dropped", 0, [](WalkHarness& h) { return h.fix(h.centre({13, 0})); }, 600},
        {"a restricted destination blocks the move although the hexes between are free", 0,
         [](WalkHarness& h) { return h.fix(h.centre({3, 0})); }, 60, true, HexCoordinate{3, 0}, hazardBanner},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WalkHarness harness;
        auto& vm = harness.vm();
        harness.setSpoofDetection(c.spoofDetection);
        if (c.restricted)
            vm.privacy().safetyService().flagUnsafePhysicalZone(*c.restricted, "Roadworks", PhysicalHazardType::construction,
                                                      HazardSeverity::restricted, "someone");
        // Delivered before the walk so that it becomes the filter's last sample. The start hex is
        // then given explicitly, which keeps the walker in (0, 0) wherever the reference lies.
        harness.deliver(harness.fix(harness.between({0, 0}, {1, 0}, c.reference)));
        vm.walking().startStride(HexCoordinate{0, 0});
        ASSERT_TRUE(vm.walking().isStrideActive());
        // Clears what the start left behind, so that the checks below see the effects of the
        // judged fix alone.
        harness.sync->calls.clear();
        harness.errorBanners.clear();
        vm.privacy().setLastLocationValidationResult(std::nullopt);

        harness.clock->advance(c.secondsLater);
        const LocationFix fix = c.fix(harness);
        harness.deliver(fix);

        auto expectedSteps = c.steps;
        if (c.lineTo) {
            // The line includes the hex it starts from, which is not a step and is skipped when
            // copying. At least three hexes ensure that the jump is filled in with more than a
            // single step.
            const auto line = HexCoordinate{0, 0}.line(harness.hexOf(fix.coordinate));
            ASSERT_GE(line.size(), 3u);
            expectedSteps.assign(line.begin() + 1, line.end());
        }
        const auto path = harness.path();
        EXPECT_EQ(std::vector<HexCoordinate>(path.begin() + 1, path.end()), expectedSteps);
        EXPECT_EQ(harness.commands("stepStride"), static_cast<long>(expectedSteps.size()));
        if (c.banner)
            EXPECT_EQ(harness.errorBanners, std::vector<std::string>{*c.banner});
        else
            EXPECT_TRUE(harness.errorBanners.empty());
        // A refused fix also leaves a validation result. Only the fix dropped for its accuracy
        // leaves none.
        EXPECT_EQ(vm.privacy().lastLocationValidationResult().has_value(), !c.validationKept);
    }
}

TEST(GameViewModelWalking, FixesOutsideAWalkAreNotJudged) {
    WalkHarness harness;
    auto& vm = harness.vm();
    harness.deliver(harness.fix(harness.centre({0, 0})));
    harness.clock->advance(2);
    // 40 m/s is 144 km/h, far above the walking limit, yet without a walk it brings neither a
    // banner nor a validation result.
    harness.deliver(harness.fix(harness.centre({5, 0}), 10, 40));  // would be driving during a walk
    EXPECT_EQ(vm.privacy().lastLocationValidationResult(), std::nullopt);
    EXPECT_TRUE(harness.errorBanners.empty());
    EXPECT_TRUE(harness.sync->calls.empty());
}

TEST(GameViewModelWalking, TheFirstFixOfAWalkWithoutAFreshSampleIsAccepted) {
    WalkHarness harness;
    auto& vm = harness.vm();
    // As the filter's reference, this fix would make the next one a drive of 45 km/h; it is too old to be one.
    harness.deliver(harness.fix(harness.centre({5, 0})));
    // The sample is 20 s old when the walk starts, so the walk begins without a reference and its
    // first fix has nothing to be compared with.
    harness.clock->advance(20);
    vm.walking().startStride(HexCoordinate{0, 0});
    harness.clock->advance(1);
    harness.deliver(harness.fix(harness.centre({0, 1})));
    EXPECT_EQ(harness.path(), (std::vector<HexCoordinate>{{0, 0}, {0, 1}}));
    EXPECT_TRUE(harness.errorBanners.empty());
}

// What the walker finds in the next hex and what follows from it. A claim takes precedence over a
// discovery: with auto-claim on, a new hex gets the claim banner and no discovery sound.
struct StepCase {
    const char* name;
    bool autoClaim;
    bool discovered;
    std::string banner;  // with "%" for the hex
    bool discoverySound;
    bool claimed;
};

TEST(GameViewModelWalking, AStepIsAnnouncedByWhatItFindsUnderfoot) {
    const std::vector<StepCase> cases = {
        {"wild with auto-claim", true, false, "⚡️ Auto-claimed hex underfoot at %! (0 HX)", false, true},
        {"new without auto-claim", false, false, "🧭 Discovered new hex %! +1 Reserve HX Exploration Bonus!", true,
         false},
        {"known without auto-claim", false, true, "🚶 Walked into %.", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WalkHarness harness;
        auto& vm = harness.vm();
        // Auto-claim is on by default, so a single toggle turns it off.
        if (!c.autoClaim) vm.walking().toggleAutoClaimUnderfoot();
        // Near home every hex is known; far out none is.
        const HexCoordinate origin = c.discovered ? HexCoordinate{1, 0} : HexCoordinate{20, 0};
        const HexCoordinate to{origin.q + 1, origin.r};
        // Guards the choice of hexes: if the area known around home changed, the case would
        // silently test something else.
        ASSERT_EQ(vm.localPlayer().discoveredCoordinates.count(to) > 0, c.discovered);
        vm.walking().startStride(origin);
        ASSERT_TRUE(vm.walking().isStrideActive());
        // Starting a walk may give cues of its own; only those of the step are to be counted.
        harness.feedback->cues.clear();

        vm.walking().stepStride(to);

        std::string banner = c.banner;
        banner.replace(banner.find('%'), 1, to.description());
        EXPECT_EQ(vm.statusBanner(), banner);
        EXPECT_EQ(std::count(harness.feedback->cues.begin(), harness.feedback->cues.end(),
                             "playStrideNewHexDiscovered"),
                  c.discoverySound ? 1 : 0);
        EXPECT_EQ(vm.walking().activeStride()->currentTile, to);
        EXPECT_EQ(vm.engine().tile(to).ownership.ownerID() == std::optional<std::string>(local), c.claimed);
        EXPECT_EQ(harness.hexOf(vm.camera().cameraTargetCoordinate()), to);
    }
}

TEST(GameViewModelWalking, AWalkStartsWhereThePlayerIs) {
    {
        SCOPED_TRACE("from an own hex: a trailhead");
        WalkHarness harness;
        harness.vm().walking().startStride(std::optional<HexCoordinate>());  // no fix, nothing selected: the home base
        EXPECT_EQ(harness.vm().walking().activeStride()->currentTile, HexCoordinate(0, 0));
        EXPECT_EQ(harness.vm().statusBanner(),
                  "🏃 Stride Started from Trailhead! Walk to reveal hexes & unlock your +1 HX Trailhead Bonus upon "
                  "completing your walk.");
        EXPECT_EQ(harness.sync->calls, std::vector<std::string>{"submitOptimisticEnvelope(startStride)"});
        EXPECT_EQ(harness.location->filter, StrideLocationManager::strideDistanceFilterMeters);
    }
    {
        SCOPED_TRACE("from the GPS position in a wild hex, with auto-claim off");
        WalkHarness harness;
        auto& vm = harness.vm();
        vm.walking().toggleAutoClaimUnderfoot();
        EXPECT_TRUE(harness.sync->calls.empty());  // no walk: only the switch changed
        // A selected hex is set up to compete with the GPS position. The walk starts at (5, -2),
        // so the position wins over the selection.
        vm.selection().setSelectedCoordinate(HexCoordinate{1, 1});
        harness.deliver(harness.fix(harness.centre({5, -2})));
        vm.walking().startStride(std::optional<HexCoordinate>());
        EXPECT_EQ(vm.walking().activeStride()->currentTile, HexCoordinate(5, -2));
        EXPECT_EQ(vm.statusBanner(), "🏃 Stride Started IRL at Hex(5, -2)! Walk into new hexes to earn +1 HX each.");
        // The switch was changed before there was a walk to send it for, so starting sends it as a
        // second command after startStride.
        EXPECT_EQ(harness.sync->calls, (std::vector<std::string>{"submitOptimisticEnvelope(startStride)",
                                                                 "submitOptimisticEnvelope(toggleStrideAutoClaim)"}));
        EXPECT_FALSE(vm.walking().activeStride()->autoClaimUnderfoot);
        // A second start is ignored.
        vm.walking().startStride(HexCoordinate{0, 0});
        EXPECT_EQ(vm.walking().activeStride()->currentTile, HexCoordinate(5, -2));
    }
}

TEST(GameViewModelWalking, TheEndBannerCountsTheTrailheadBonusOnlyAfterAMove) {
    for (const bool moved : {false, true}) {
        SCOPED_TRACE(moved ? "moved" : "stood still");
        WalkHarness harness;
        auto& vm = harness.vm();
        vm.walking().startStride(HexCoordinate{0, 0});
        if (moved) vm.walking().stepStride(HexCoordinate{1, 0});
        const auto walk = *vm.walking().activeStride();
        ASSERT_TRUE(walk.hasTrailheadBonus);
        vm.walking().endStride();
        // The copied stride does not yet contain the trailhead bonus, so the expected total adds
        // it: 1 HX after a move, nothing for standing still.
        EXPECT_EQ(vm.statusBanner(), "Stride done · +" + std::to_string(walk.hxEarnedDuringStride + (moved ? 1 : 0)) +
                                         " HX · " + std::to_string(walk.newlyDiscoveredTilesCount) + " discovered");
        // A later fix is not judged, and the switches keep their values.
        harness.deliver(harness.fix(harness.centre({3, 0})));
        EXPECT_FALSE(vm.walking().isStrideActive());
        EXPECT_TRUE(vm.walking().isCameraFollowingStride());
    }
}

TEST(GameViewModelWalking, EachWalkingSignalIsToldOncePerRealChangeAndNotForOtherCommands) {
    WalkHarness harness;
    auto& vm = harness.vm();
    auto& walking = vm.walking();
    vm.engine().grantBonusHX(5, local);
    // The spies are attached after the grant, and the grant itself keeps the reserve above zero
    // through the steps that spend from it.
    QSignalSpy stride(&walking, &WalkingPart::strideChanged);
    QSignalSpy autoClaim(&walking, &WalkingPart::isAutoClaimUnderfootEnabledChanged);
    QSignalSpy following(&walking, &WalkingPart::isCameraFollowingStrideChanged);

    // Applied in order: each step is counted against what the step before left.
    struct Step {
        const char* name;
        std::function<void()> act;
        // How many times each signal is expected during this step alone; the spies are cleared
        // before every step.
        int stride, autoClaim, following;
    };
    const Step steps[] = {
        {"commands elsewhere before a walk",
         [&] {
             vm.selection().selectTile({1, 0});
             vm.camera().resetCameraNorth();
             vm.inbox().setIsShowingInboxSheet(true);
             walking.unlockStrideCamera();
         },
         0, 0, 0},
        {"a walk starts",
         [&] {
             walking.startStride(HexCoordinate{0, 0});
         },
         1, 0, 0},
        {"a step claims the next hex",
         [&] {
             // Moving and claiming happen in one step and are told as one change of the stride.
             walking.stepStride(HexCoordinate{1, 0});
         },
         1, 0, 0},
        // The reserve moves but stays above zero, and the hex underfoot is not written.
        {"the home base behind is reinforced",
         [&] {
             // The walker now stands in (1, 0), so reinforcing (0, 0) changes the world but
             // nothing the stride signals report.
             EXPECT_TRUE(vm.tileCommands().reinforceTile({0, 0}, 1, 0, false));
         },
         0, 0, 0},
        {"the camera is moved by hand", [&] { walking.unlockStrideCamera(); }, 0, 0, 1},
        {"and again", [&] { walking.unlockStrideCamera(); }, 0, 0, 0},
        {"auto-claim off", [&] { walking.toggleAutoClaimUnderfoot(); }, 1, 1, 0},
        {"the walk ends", [&] { walking.endStride(); }, 1, 0, 0},
        {"no walk to end", [&] { walking.endStride(); }, 0, 0, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        for (QSignalSpy* spy : {&stride, &autoClaim, &following}) spy->clear();
        step.act();
        EXPECT_EQ(stride.count(), step.stride);
        EXPECT_EQ(autoClaim.count(), step.autoClaim);
        EXPECT_EQ(following.count(), step.following);
    }
    // Ending the walk removes the stride but leaves auto-claim as it was switched during the walk.
    EXPECT_FALSE(walking.isStrideActive());
    EXPECT_FALSE(walking.isAutoClaimUnderfootEnabled());
}

TEST(GameViewModelWalking, TheSwitchesAndTheUnderfootClaim) {
    WalkHarness harness;
    auto& vm = harness.vm();
    // Without a walk there is no camera to release and nothing underfoot to claim, so these calls
    // change no switch and send nothing.
    vm.walking().unlockStrideCamera();
    EXPECT_TRUE(vm.walking().isCameraFollowingStride());  // without a walk
    vm.walking().lockCameraToStride();
    vm.walking().claimTileUnderfoot();
    EXPECT_TRUE(harness.sync->calls.empty());

    vm.walking().startStride(HexCoordinate{0, 0});
    vm.walking().unlockStrideCamera();
    EXPECT_FALSE(vm.walking().isCameraFollowingStride());
    // Locking again asks the camera for exactly one recentring, and that one keeps the zoom the
    // player has chosen.
    const auto trigger = vm.camera().cameraRecenterTrigger();
    vm.walking().lockCameraToStride();
    EXPECT_TRUE(vm.walking().isCameraFollowingStride());
    EXPECT_EQ(vm.camera().cameraRecenterTrigger(), trigger + 1);
    EXPECT_TRUE(vm.camera().cameraPreserveZoomOnRecenter());

    // On an own hex there is nothing to claim.
    harness.sync->calls.clear();
    vm.walking().claimTileUnderfoot();
    EXPECT_TRUE(harness.sync->calls.empty());

    vm.walking().toggleAutoClaimUnderfoot();
    EXPECT_EQ(vm.statusBanner(), "👣 Auto-Claim Underfoot OFF: Scouting exploration mode.");
    EXPECT_FALSE(vm.walking().activeStride()->autoClaimUnderfoot);
    // With auto-claim off the hex is entered but stays unowned, which makes the manual claim
    // possible.
    vm.walking().stepStride(HexCoordinate{1, 0});
    ASSERT_TRUE(vm.walking().canClaimUnderfootTile());
    harness.sync->calls.clear();
    vm.walking().claimTileUnderfoot();
    EXPECT_EQ(harness.sync->calls, std::vector<std::string>{"submitOptimisticEnvelope(claimUnderfootTile)"});
    EXPECT_EQ(vm.statusBanner(), "Claimed hex underfoot");

    // A foothold goes to the engine, which judges it: a hex walked through can be held, another cannot.
    vm.walking().stepStride(HexCoordinate{2, 0});
    // Gives the reserve something to pay the foothold's garrison of 1 HX with.
    vm.engine().grantBonusHX(2, local);
    harness.sync->calls.clear();
    vm.selection().setSelectedCoordinate(std::nullopt);
    vm.walking().establishFootstepFootholdOnSelectedTile();
    EXPECT_TRUE(harness.sync->calls.empty());
    // The walk never passed (5, 5), so the attempt ends in an error banner and no command is sent.
    // With nothing selected, just above, no command is sent either.
    ASSERT_FALSE(vm.walking().canEstablishFootstepFoothold(HexCoordinate{5, 5}));
    vm.walking().establishFootstepFoothold(HexCoordinate{5, 5});
    EXPECT_TRUE(harness.sync->calls.empty());
    EXPECT_TRUE(vm.errorBanner());
    // Hex (2, 0) was walked through without being claimed, so it qualifies; the selection now
    // supplies the hex to the call that takes none.
    ASSERT_TRUE(vm.walking().canEstablishFootstepFoothold(HexCoordinate{2, 0}));
    vm.selection().setSelectedCoordinate(HexCoordinate{2, 0});
    vm.walking().establishFootstepFootholdOnSelectedTile();
    EXPECT_EQ(harness.sync->calls, std::vector<std::string>{"submitOptimisticEnvelope(establishFootstepFoothold)"});
    EXPECT_EQ(vm.statusBanner(), "👣 Established Foothold at Hex(2, 0)! (+1 HX garrison)");
    EXPECT_EQ(vm.engine().tile({2, 0}).ownership.ownerID(), std::optional<std::string>(local));
}

} // namespace TESSAVO_FILE_LOCAL
} // namespace tessavo
