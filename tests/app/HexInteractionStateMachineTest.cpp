/*
 * Checks the gesture state machine mainly through one table: each row brings a fresh machine into
 * a starting phase, applies one operation and compares the resulting phase, the ranged source, the
 * return value and the signals in their order. The ranged source is checked apart from the phase
 * because it can outlast it, for instance while the map is being panned. Two further tests cover a
 * machine constructed directly in a given phase and the phase as QML expressions read it.
 */
#include <gtest/gtest.h>

#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>

#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Services/HexInteractionStateMachine.h"

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

namespace phase = hex_gesture_phase;
using Machine = HexInteractionStateMachine;

// Turns a phase into text so that a failed comparison prints something readable. A drag from (1,
// 2) without a target at point (10.5, 20.25) becomes "slingshotDrag(1,2) target none at
// 10.5,20.25".
std::string describe(const HexGesturePhase& p) {
    std::ostringstream out;
    // Indexed by the numeric value of the kind, so the names must stay in the order of the
    // enumerators. A kind added to the enum needs its name at the same position, or the lookup
    // gives the wrong word or reads past the end.
    const char* names[] = {"inspecting", "commandReady", "slingshotDrag", "rangedTargeting",
                           "idle",       "quickPour",    "mapPanning"};
    out << names[static_cast<int>(p.kind())];
    if (p.hasCoordinate()) out << "(" << p.q() << "," << p.r() << ")";
    if (p.kind() == HexGesturePhase::Kind::slingshotDrag) {
        out << " target ";
        if (p.hasTarget())
            out << "(" << p.targetQ() << "," << p.targetR() << ")";
        else
            out << "none";
        // The stream prints six significant digits, so two points that differ by far less give the
        // same text. The table test therefore compares the phases themselves as well.
        out << " at " << p.currentPoint().x() << "," << p.currentPoint().y();
    }
    return out.str();
}

// An empty optional reads "none", so a missing coordinate can be compared as text like a present
// one.
std::string describe(const std::optional<HexCoordinate>& c) { return c ? c->description() : "none"; }

// Records what the machine announces, in order.
struct Announcements {
    // The connections name no context object, so they last as long as the machine and hold a bare
    // `this`. The machine must not send these signals once this object is gone, and the object
    // must not be copied or moved to another place while it listens.
    explicit Announcements(Machine& machine) {
        QObject::connect(&machine, &Machine::phaseChanged, [this] { heard.push_back("phase"); });
        QObject::connect(&machine, &Machine::rangedTargetingSourceChanged, [this] { heard.push_back("source"); });
    }
    std::vector<std::string> heard;
};

TEST(HexInteractionStateMachine, TransitionTable) {
    // c is the usual tile under the gesture, d a second tile that differs from it, and s the
    // source of an aim. Keeping the three distinct lets a row show which coordinate ended up in
    // the phase and which in the ranged source.
    const HexCoordinate c{1, 2};
    const HexCoordinate d{3, -1};
    const HexCoordinate s{-2, 5};  // a weapon tile
    const QPointF p{10.5, 20.25};
    const QPointF p2{-4, 7.125};

    using Step = std::function<void(Machine&)>;
    using Op = std::function<std::optional<bool>(Machine&)>;
    // Does nothing because a default-constructed machine already starts idle; the first row would
    // fail if that changed.
    const Step idle = [](Machine&) {};
    const Step inspecting = [&](Machine& m) { m.enterInspecting(c); };
    const Step commandReady = [&](Machine& m) { m.enterCommandReady(c); };
    const Step quickPour = [&](Machine& m) { m.toggleQuickPour(true); };
    const Step ranged = [&](Machine& m) { m.enterRangedTargeting(s); };
    const Step drag = [&](Machine& m) { m.beginSlingshotDrag(c, p); };
    // Leaves the machine panning with quick pour as the phase to come back to, which is what the
    // rows about saved phases need.
    const Step panFromQuickPour = [&](Machine& m) {
        m.toggleQuickPour(true);
        m.beginMapPan();
    };
    const Step panWhileAiming = [&](Machine& m) {  // the ranged source survives the pan
        m.enterRangedTargeting(s);
        m.beginMapPan();
    };
    // Chains two steps into one starting state. Both are captured by value because the returned
    // step is stored in the table and runs long after the arguments of this call are gone.
    const auto then = [](Step first, Step second) {
        return Step([first, second](Machine& m) {
            first(m);
            second(m);
        });
    };
    // Adapts an operation without a result to the common signature. It yields nullopt, which
    // equals the default of Row::returns, so these rows need not mention a return value.
    const auto act = [](std::function<void(Machine&)> f) {
        return Op([f](Machine& m) -> std::optional<bool> {
            f(m);
            return std::nullopt;
        });
    };
    // Quick pour is the one operation here whose own answer is checked, so its bool is passed on
    // and the row must name the expected value. Toggling on with a reserve gives true; toggling
    // off, or trying without a reserve, gives false.
    const auto toggle = [](bool reserve) { return Op([reserve](Machine& m) { return m.toggleQuickPour(reserve); }); };

    // One transition: `from` prepares the machine, `operation` is the step under test, and `to`,
    // `source`, `heard` and `returns` describe the state and signals after it. `returns` comes
    // last with a default so that most rows can leave it out.
    struct Row {
        const char* name;
        Step from;
        Op operation;
        HexGesturePhase to;
        std::optional<HexCoordinate> source;
        std::vector<std::string> heard;
        std::optional<bool> returns = std::nullopt;
    };
    using V = std::vector<std::string>;
    // The possible signal lists. When an operation changes both values, the phase is announced
    // before the source, and comparing whole vectors makes a swapped order or a repeated signal
    // fail the row.
    const V none{};
    const V ph{"phase"};
    const V src{"source"};
    const V both{"phase", "source"};

    // The rows pin down how the phase and the ranged source move together. Panning while aiming at
    // s gives MapPanning with source s and announces only the phase; ending that pan gives
    // RangedTargeting s, again with only a phase signal, as the source did not change. Tapping
    // another tile while aiming changes both, so both signals are expected. An operation that
    // leaves everything as it was must stay silent, yet a drag point moved by 1e-12 already counts
    // as a change.
    const std::vector<Row> rows = {
        // Taps.
        {"tap on nothing while idle", idle, act([](Machine& m) { m.handleTap(std::nullopt, true); }), phase::Idle{},
         std::nullopt, none},
        {"tap on nothing while inspecting", inspecting, act([](Machine& m) { m.handleTap(std::nullopt, false); }),
         phase::Idle{}, std::nullopt, ph},
        {"tap on nothing while aiming ends the aim", ranged, act([](Machine& m) { m.handleTap(std::nullopt, true); }),
         phase::Idle{}, std::nullopt, both},
        {"tap on an own tile arms it", idle, act([&](Machine& m) { m.handleTap(c, true); }), phase::CommandReady{c},
         std::nullopt, ph},
        {"tap on another tile while aiming inspects it", ranged, act([&](Machine& m) { m.handleTap(d, false); }),
         phase::Inspecting{d}, std::nullopt, both},
        {"tap during a pan drops the saved phase", panWhileAiming, act([&](Machine& m) { m.handleTap(d, true); }),
         phase::CommandReady{d}, std::nullopt, both},
        {"inspecting again the same tile", inspecting, act([&](Machine& m) { m.enterInspecting(c); }),
         phase::Inspecting{c}, std::nullopt, none},
        {"inspecting another tile", inspecting, act([&](Machine& m) { m.enterInspecting(d); }), phase::Inspecting{d},
         std::nullopt, ph},
        {"arming the armed tile", commandReady, act([&](Machine& m) { m.enterCommandReady(c); }),
         phase::CommandReady{c}, std::nullopt, none},
        {"arming from a drag", drag, act([&](Machine& m) { m.enterCommandReady(d); }), phase::CommandReady{d},
         std::nullopt, ph},
        {"reset from a drag", drag, act([](Machine& m) { m.resetToIdle(); }), phase::Idle{}, std::nullopt, ph},
        {"reset while aiming", ranged, act([](Machine& m) { m.resetToIdle(); }), phase::Idle{}, std::nullopt, both},
        {"reset forgets the phase saved by a pan", then(panFromQuickPour, [](Machine& m) { m.resetToIdle(); }),
         act([](Machine& m) { m.endGesture(); }), phase::Idle{}, std::nullopt, none},

        // Quick pour.
        {"quick pour with reserve", inspecting, toggle(true), phase::QuickPour{}, std::nullopt, ph, true},
        {"quick pour without reserve", inspecting, toggle(false), phase::Idle{}, std::nullopt, ph, false},
        {"quick pour without reserve while idle", idle, toggle(false), phase::Idle{}, std::nullopt, none, false},
        {"quick pour toggled off", quickPour, toggle(true), phase::Idle{}, std::nullopt, ph, false},
        {"quick pour toggled while aiming ends the aim", ranged, toggle(true), phase::QuickPour{}, std::nullopt,
         both, true},
        {"leaving quick pour", quickPour, act([](Machine& m) { m.exitQuickPour(); }), phase::Idle{}, std::nullopt, ph},
        {"leaving quick pour while inspecting", inspecting, act([](Machine& m) { m.exitQuickPour(); }),
         phase::Inspecting{c}, std::nullopt, none},
        {"leaving quick pour keeps the aim", ranged, act([](Machine& m) { m.exitQuickPour(); }),
         phase::RangedTargeting{s}, s, none},
        {"leaving quick pour during a pan forgets the saved phase",
         then(panWhileAiming, [](Machine& m) { m.exitQuickPour(); }), act([](Machine& m) { m.endGesture(); }),
         phase::Idle{}, s, ph},

        // Ranged targeting.
        {"aiming from an armed tile", commandReady, act([&](Machine& m) { m.enterRangedTargeting(s); }),
         phase::RangedTargeting{s}, s, both},
        {"aiming again from the same tile", ranged, act([&](Machine& m) { m.enterRangedTargeting(s); }),
         phase::RangedTargeting{s}, s, none},
        {"aiming during a pan stops the pan", panFromQuickPour, act([&](Machine& m) { m.enterRangedTargeting(s); }),
         phase::RangedTargeting{s}, s, both},
        {"leaving the aim to command", ranged, act([](Machine& m) { m.exitRangedTargeting(true); }),
         phase::CommandReady{s}, std::nullopt, both},
        {"leaving the aim to inspect", ranged, act([](Machine& m) { m.exitRangedTargeting(false); }),
         phase::Inspecting{s}, std::nullopt, both},
        {"leaving the aim to command during a pan ends the pan", panWhileAiming,
         act([](Machine& m) { m.exitRangedTargeting(true); }), phase::CommandReady{s}, std::nullopt, both},
        {"leaving the aim to inspect during a pan keeps panning", panWhileAiming,
         act([](Machine& m) { m.exitRangedTargeting(false); }), phase::MapPanning{}, std::nullopt, src},
        {"leaving the aim during a pan keeps the saved phase",
         then(panWhileAiming, [](Machine& m) { m.exitRangedTargeting(false); }),
         act([](Machine& m) { m.endGesture(); }), phase::RangedTargeting{s}, std::nullopt, ph},
        {"leaving an aim that was never taken", inspecting, act([](Machine& m) { m.exitRangedTargeting(true); }),
         phase::Inspecting{c}, std::nullopt, none},
        {"sync without a source and without an aim", commandReady,
         act([](Machine& m) { m.syncRangedTargeting(std::nullopt, false); }), phase::CommandReady{c}, std::nullopt,
         none},
        {"sync without a source ends the aim", ranged,
         act([](Machine& m) { m.syncRangedTargeting(std::nullopt, true); }), phase::CommandReady{s}, std::nullopt,
         both},
        {"sync without a source, no fallback command", ranged,
         act([](Machine& m) { m.syncRangedTargeting(std::nullopt, false); }), phase::Inspecting{s}, std::nullopt,
         both},
        {"sync with a source starts the aim", commandReady,
         act([&](Machine& m) { m.syncRangedTargeting(s, false); }), phase::RangedTargeting{s}, s, both},
        {"sync with a source takes over a drag", drag, act([&](Machine& m) { m.syncRangedTargeting(s, false); }),
         phase::RangedTargeting{s}, s, both},
        {"sync with a source during a pan keeps panning", panFromQuickPour,
         act([&](Machine& m) { m.syncRangedTargeting(s, false); }), phase::MapPanning{}, s, src},
        {"a pan synced to an aim ends in the aim",
         then(panFromQuickPour, [&](Machine& m) { m.syncRangedTargeting(s, false); }),
         act([](Machine& m) { m.endGesture(); }), phase::RangedTargeting{s}, s, ph},

        // Slingshot drags.
        {"drag from an aim", ranged, act([&](Machine& m) { m.beginSlingshotDrag(c, p); }),
         phase::SlingshotDrag{c, std::nullopt, p}, std::nullopt, both},
        {"drag over a target", drag, act([&](Machine& m) { m.updateSlingshotDrag(d, p2); }),
         phase::SlingshotDrag{c, d, p2}, std::nullopt, ph},
        {"drag update that changes nothing", drag, act([&](Machine& m) { m.updateSlingshotDrag(std::nullopt, p); }),
         phase::SlingshotDrag{c, std::nullopt, p}, std::nullopt, none},
        {"drag moved by a hair", drag,
         act([&](Machine& m) { m.updateSlingshotDrag(std::nullopt, QPointF(p.x() + 1e-12, p.y())); }),
         phase::SlingshotDrag{c, std::nullopt, QPointF(p.x() + 1e-12, p.y())}, std::nullopt, ph},
        {"drag update outside a drag", inspecting, act([&](Machine& m) { m.updateSlingshotDrag(d, p2); }),
         phase::Inspecting{c}, std::nullopt, none},
        {"drag released", then(drag, [&](Machine& m) { m.updateSlingshotDrag(d, p2); }),
         act([](Machine& m) { m.endGesture(); }), phase::CommandReady{c}, std::nullopt, ph},
        {"pan during a drag", drag, act([](Machine& m) { m.beginMapPan(); }), phase::SlingshotDrag{c, std::nullopt, p},
         std::nullopt, none},
        {"drag released after a refused pan", then(drag, [](Machine& m) { m.beginMapPan(); }),
         act([](Machine& m) { m.endGesture(); }), phase::CommandReady{c}, std::nullopt, ph},

        // Map pans and gesture ends.
        {"pan from quick pour", quickPour, act([](Machine& m) { m.beginMapPan(); }), phase::MapPanning{},
         std::nullopt, ph},
        {"pan ends back in quick pour", panFromQuickPour, act([](Machine& m) { m.endGesture(); }),
         phase::QuickPour{}, std::nullopt, ph},
        {"pan ends back in idle", then(idle, [](Machine& m) { m.beginMapPan(); }),
         act([](Machine& m) { m.endGesture(); }), phase::Idle{}, std::nullopt, ph},
        {"second pan keeps the first saved phase", then(panFromQuickPour, [](Machine& m) { m.beginMapPan(); }),
         act([](Machine& m) { m.endGesture(); }), phase::QuickPour{}, std::nullopt, ph},
        {"pan while aiming keeps the aim", ranged, act([](Machine& m) { m.beginMapPan(); }), phase::MapPanning{}, s,
         ph},
        {"pan ends back in the aim", panWhileAiming, act([](Machine& m) { m.endGesture(); }),
         phase::RangedTargeting{s}, s, ph},
        {"gesture end while idle", idle, act([](Machine& m) { m.endGesture(); }), phase::Idle{}, std::nullopt, none},
        {"gesture end while inspecting", inspecting, act([](Machine& m) { m.endGesture(); }), phase::Inspecting{c},
         std::nullopt, none},
        {"gesture end in quick pour", quickPour, act([](Machine& m) { m.endGesture(); }), phase::QuickPour{},
         std::nullopt, none},
        {"gesture end while aiming", ranged, act([](Machine& m) { m.endGesture(); }), phase::RangedTargeting{s}, s,
         none},
    };

    // A new machine for each row keeps a saved phase or an aim from leaking into the next one.
    for (const auto& row : rows) {
        // Adds the row's name to any failure below, since the line number would be the same for
        // all rows.
        SCOPED_TRACE(row.name);
        Machine machine;
        row.from(machine);
        // Attached after the starting step, so signals sent while the phase was being prepared are
        // not counted. Moving this above `row.from` would break the rows that start outside idle.
        Announcements announcements(machine);
        const auto returned = row.operation(machine);
        EXPECT_EQ(describe(machine.phase()), describe(row.to));
        // Compares exactly where the text above is rounded. For the drag moved by 1e-12 both
        // points print as 10.5, and only this check tells the moved phase from the old one.
        EXPECT_TRUE(machine.phase() == row.to);
        EXPECT_EQ(describe(machine.rangedTargetingSource()), describe(row.source));
        // Aiming counts as active whenever a source is set, whatever the phase is: a pan begun
        // while aiming still reports true.
        EXPECT_EQ(machine.isRangedTargetingActive(), row.source.has_value());
        EXPECT_EQ(announcements.heard, row.heard);
        // Compares two optionals, so an operation without a result matches only a row that expects
        // none, and false is not mistaken for "no answer".
        EXPECT_EQ(returned, row.returns);
        // The published phase always mirrors the core's.
        EXPECT_EQ(machine.isQuickPourActive(), row.to.kind() == HexGesturePhase::Kind::quickPour);
        // Only a slingshot drag locks scrolling. During a pan the map has to keep moving, so
        // MapPanning must report false here.
        EXPECT_EQ(machine.isMapScrollLocked(), row.to.kind() == HexGesturePhase::Kind::slingshotDrag);
        EXPECT_EQ(describe(machine.activeCoordinate()), describe(row.to.coordinate()));
    }
}

// Covers the constructor, which has to derive the aim from the phase it is given because no
// transition has run. Starting in RangedTargeting sets the ranged source and leaves the command
// source empty; starting in a drag does the opposite.
TEST(HexInteractionStateMachine, StartsInTheGivenPhaseWithItsAim) {
    const HexCoordinate c{4, -4};
    Machine aiming(phase::RangedTargeting{c});
    EXPECT_TRUE(aiming.phase() == HexGesturePhase(phase::RangedTargeting{c}));
    EXPECT_EQ(aiming.rangedTargetingSource(), c);
    EXPECT_EQ(aiming.commandSourceCoordinate(), std::nullopt);

    Machine dragging(phase::SlingshotDrag{c, HexCoordinate{5, -4}, QPointF(1, 2)});
    EXPECT_EQ(dragging.rangedTargetingSource(), std::nullopt);
    EXPECT_EQ(dragging.commandSourceCoordinate(), c);
    // The extra parentheses are needed because the preprocessor does not treat braces as grouping
    // and would split the macro's argument at the comma.
    EXPECT_EQ(dragging.phase().target(), (HexCoordinate{5, -4}));
    EXPECT_EQ(dragging.phase().currentPoint(), QPointF(1, 2));
}

// Evaluates real QML expressions, so a property that is missing from the meta-object or misspelt
// fails here although the C++ accessors work.
TEST(HexInteractionStateMachine, ScreensReadThePhaseThroughItsProperties) {
    QQmlEngine engine;
    Machine machine;
    machine.beginSlingshotDrag({-3, 7}, QPointF(12.5, 40));
    // Moves the drag after it began, so the values read below must come from the latest phase: x
    // is 30 from this update and no longer 12.5.
    machine.updateSlingshotDrag(HexCoordinate{-2, 7}, QPointF(30, 41));
    // The context does not take ownership of the object; the machine stays a local of this test.
    engine.rootContext()->setContextProperty("machine", &machine);
    // Checks for an evaluation error before handing the value back. A failed expression yields an
    // invalid variant whose toInt is 0, which could otherwise pass for a real coordinate or kind.
    const auto read = [&](const QString& expression) {
        QQmlExpression e(engine.rootContext(), nullptr, expression);
        const auto value = e.evaluate();
        EXPECT_FALSE(e.hasError()) << e.error().toString().toStdString();
        return value;
    };
    // The enum reaches the script as a number, so both sides are compared as int.
    EXPECT_EQ(read("machine.phase.kind").toInt(), static_cast<int>(HexGesturePhase::Kind::slingshotDrag));
    EXPECT_EQ(read("machine.phase.q").toInt(), -3);
    EXPECT_EQ(read("machine.phase.r").toInt(), 7);
    EXPECT_EQ(read("machine.phase.targetQ").toInt(), -2);
    EXPECT_EQ(read("machine.phase.currentPoint.x").toDouble(), 30.0);
    EXPECT_TRUE(read("machine.isMapScrollLocked").toBool());
}

} // namespace TESSAVO_FILE_LOCAL
} // namespace tessavo
