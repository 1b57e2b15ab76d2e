/*
 * Separates asking for a sound or haptic from performing it. Callers name a FeedbackCue and pass
 * it to a GameFeedback; behind that interface stands either the pair of real services or a
 * recorder that keeps text. The enum and its name table belong together: the recorder writes names
 * obtained through that table, so a new cue needs an enumerator, a table row and a case in the
 * service switch.
 */
#pragma once

#include "Foundation/RawEnum.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessavo {

// Forward declarations suffice for the reference members below, and spare users of this header the
// two service headers.
class AudioService;
class TactileFeedbackService;

// Every sound and haptic the view model asks for, by the name of the service operation it stands for. The
// two plain haptics perform their pattern now, only while haptics are on.
enum class FeedbackCue {
    // Sounds.
    playTileSelect,
    playMarch,
    playCapture,
    playReinforce,
    // Carries a step index, unlike playReinforce, which plays the sound without one.
    playReinforceStep,
    playUpgrade,
    playVictory,
    playDefeat,
    playTurnTick,
    playStrideStep,
    playStrideTrailheadStart,
    playStrideNewHexDiscovered,
    playStrideAutoClaim,
    playBookmarkSaved,
    playBeamFire,
    playBeamDischarge,
    // Reaches the same audio operation as playBeamDischarge, with its flag set to true.
    playBlastBeamDischarge,
    playMortarLaunch,
    playMortarImpact,
    playRaiderIncursionWarning,
    playTradeDeliveryChime,
    playTreatyCompletionBell,
    // Haptics, most with their paired cue.
    triggerTurnTick,
    triggerReinforce,
    triggerStrideStep,
    triggerClaimWild,
    triggerStrideAutoClaimTick,
    triggerCombatVictory,
    triggerCombatDefeat,
    triggerConstruction,
    // The haptic counterpart of playReinforceStep: it too takes its step from stepIndex.
    triggerReinforcePourTick,
    triggerSelectionChanged,
    triggerPanelDismiss,
    playTreatyCompletionHaptic,
    playBeamDischargeHaptic,
    playBlastBeamDischargeHaptic,
    triggerBeamFire,
    // Reaches the same haptics operation as triggerBeamFire, with its flag set to true.
    triggerBlastBeamFire,
    playMortarArcAndImpactHaptic,
    triggerMortarLaunch,
    // This cue and the next share one haptics operation and differ only in the pattern they pass
    // to it.
    genericHaptic,
    alignmentHaptic,
};

// Gives each cue its text. The strings repeat the enumerators by hand, so renaming an enumerator
// does not rename its text, and recordings compared with the old text would go on using it.
template <>
struct EnumTraits<FeedbackCue> {
    // The size must match the number of cues. A row too many does not compile, but a row too few
    // does: the unfilled entry would be a pair of playTileSelect, the enumerator with value 0, and
    // an empty name.
    static constexpr std::array<std::pair<FeedbackCue, std::string_view>, 42> cases{{
        {FeedbackCue::playTileSelect, "playTileSelect"},
        {FeedbackCue::playMarch, "playMarch"},
        {FeedbackCue::playCapture, "playCapture"},
        {FeedbackCue::playReinforce, "playReinforce"},
        {FeedbackCue::playReinforceStep, "playReinforceStep"},
        {FeedbackCue::playUpgrade, "playUpgrade"},
        {FeedbackCue::playVictory, "playVictory"},
        {FeedbackCue::playDefeat, "playDefeat"},
        {FeedbackCue::playTurnTick, "playTurnTick"},
        {FeedbackCue::playStrideStep, "playStrideStep"},
        {FeedbackCue::playStrideTrailheadStart, "playStrideTrailheadStart"},
        {FeedbackCue::playStrideNewHexDiscovered, "playStrideNewHexDiscovered"},
        {FeedbackCue::playStrideAutoClaim, "playStrideAutoClaim"},
        {FeedbackCue::playBookmarkSaved, "playBookmarkSaved"},
        {FeedbackCue::playBeamFire, "playBeamFire"},
        {FeedbackCue::playBeamDischarge, "playBeamDischarge"},
        {FeedbackCue::playBlastBeamDischarge, "playBlastBeamDischarge"},
        {FeedbackCue::playMortarLaunch, "playMortarLaunch"},
        {FeedbackCue::playMortarImpact, "playMortarImpact"},
        {FeedbackCue::playRaiderIncursionWarning, "playRaiderIncursionWarning"},
        {FeedbackCue::playTradeDeliveryChime, "playTradeDeliveryChime"},
        {FeedbackCue::playTreatyCompletionBell, "playTreatyCompletionBell"},
        {FeedbackCue::triggerTurnTick, "triggerTurnTick"},
        {FeedbackCue::triggerReinforce, "triggerReinforce"},
        {FeedbackCue::triggerStrideStep, "triggerStrideStep"},
        {FeedbackCue::triggerClaimWild, "triggerClaimWild"},
        {FeedbackCue::triggerStrideAutoClaimTick, "triggerStrideAutoClaimTick"},
        {FeedbackCue::triggerCombatVictory, "triggerCombatVictory"},
        {FeedbackCue::triggerCombatDefeat, "triggerCombatDefeat"},
        {FeedbackCue::triggerConstruction, "triggerConstruction"},
        {FeedbackCue::triggerReinforcePourTick, "triggerReinforcePourTick"},
        {FeedbackCue::triggerSelectionChanged, "triggerSelectionChanged"},
        {FeedbackCue::triggerPanelDismiss, "triggerPanelDismiss"},
        {FeedbackCue::playTreatyCompletionHaptic, "playTreatyCompletionHaptic"},
        {FeedbackCue::playBeamDischargeHaptic, "playBeamDischargeHaptic"},
        {FeedbackCue::playBlastBeamDischargeHaptic, "playBlastBeamDischargeHaptic"},
        {FeedbackCue::triggerBeamFire, "triggerBeamFire"},
        {FeedbackCue::triggerBlastBeamFire, "triggerBlastBeamFire"},
        {FeedbackCue::playMortarArcAndImpactHaptic, "playMortarArcAndImpactHaptic"},
        {FeedbackCue::triggerMortarLaunch, "triggerMortarLaunch"},
        {FeedbackCue::genericHaptic, "genericHaptic"},
        {FeedbackCue::alignmentHaptic, "alignmentHaptic"},
    }};
};

// Where the view model's sounds and haptics go. `stepIndex` is read by the two pour-step cues only.
class GameFeedback {
public:
    // Virtual so that an implementation owned through a GameFeedback pointer is destroyed in full.
    virtual ~GameFeedback() = default;
    // The default index is taken from the type the call is made through, not from the object
    // behind it. The overrides repeat the same 0 so that a call gives the same index either way.
    virtual void perform(FeedbackCue cue, int stepIndex = 0) = 0;
};

// The game's sound and haptics services.
class ServiceGameFeedback final : public GameFeedback {
public:
    // Keeps references and takes no ownership: both services have to outlive this object.
    ServiceGameFeedback(AudioService& audio, TactileFeedbackService& haptics) : audio_(audio), haptics_(haptics) {}
    void perform(FeedbackCue cue, int stepIndex = 0) override;

private:
    AudioService& audio_;
    TactileFeedbackService& haptics_;
};

// Keeps every cue in order, written as its name ("playReinforceStep(3)" for the step cues), for tests.
class RecordingGameFeedback final : public GameFeedback {
public:
    void perform(FeedbackCue cue, int stepIndex = 0) override;
    // Public so that a test can read and clear it. It grows by one entry per cue, oldest first,
    // and nothing here empties it.
    std::vector<std::string> cues;
};

} // namespace tessavo
