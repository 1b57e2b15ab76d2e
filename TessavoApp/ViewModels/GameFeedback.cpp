/*
 * Carries out feedback cues in two ways: the service version turns each cue into one call on the
 * audio or haptics service, and the recording version turns it into a line of text. Both take the
 * same cue and step index, so code that asks for feedback need not know which one it has. In both,
 * the index matters for the two reinforce step cues and is ignored for the rest.
 */
#include "ViewModels/GameFeedback.h"

#include "Services/Audio/AudioService.h"
#include "Services/Haptics/TactileFeedbackService.h"

namespace tessavo {

// One case per cue and no default, so a compiler that checks switches over enums can point out a
// cue added without a case. Without its case, a new cue would pass through here and do nothing.
void ServiceGameFeedback::perform(FeedbackCue cue, int stepIndex) {
    switch (cue) {
    case FeedbackCue::playTileSelect: audio_.playTileSelect(); break;
    case FeedbackCue::playMarch: audio_.playMarch(); break;
    case FeedbackCue::playCapture: audio_.playCapture(); break;
    case FeedbackCue::playReinforce: audio_.playReinforce(); break;
    // Shares the operation's name with playReinforce but picks the overload that takes the step,
    // so stepIndex 3 calls playReinforce(3).
    case FeedbackCue::playReinforceStep: audio_.playReinforce(stepIndex); break;
    case FeedbackCue::playUpgrade: audio_.playUpgrade(); break;
    case FeedbackCue::playVictory: audio_.playVictory(); break;
    case FeedbackCue::playDefeat: audio_.playDefeat(); break;
    case FeedbackCue::playTurnTick: audio_.playTurnTick(); break;
    case FeedbackCue::playStrideStep: audio_.playStrideStep(); break;
    case FeedbackCue::playStrideTrailheadStart: audio_.playStrideTrailheadStart(); break;
    case FeedbackCue::playStrideNewHexDiscovered: audio_.playStrideNewHexDiscovered(); break;
    case FeedbackCue::playStrideAutoClaim: audio_.playStrideAutoClaim(); break;
    case FeedbackCue::playBookmarkSaved: audio_.playBookmarkSaved(); break;
    case FeedbackCue::playBeamFire: audio_.playBeamFire(); break;
    // The plain and blast beam are one audio operation told apart by its flag: false here, true in
    // the next case. Swapping the two would exchange the sounds without any compile error.
    case FeedbackCue::playBeamDischarge: audio_.playBeamDischarge(false); break;
    case FeedbackCue::playBlastBeamDischarge: audio_.playBeamDischarge(true); break;
    case FeedbackCue::playMortarLaunch: audio_.playMortarLaunch(); break;
    case FeedbackCue::playMortarImpact: audio_.playMortarImpact(); break;
    case FeedbackCue::playRaiderIncursionWarning: audio_.playRaiderIncursionWarning(); break;
    case FeedbackCue::playTradeDeliveryChime: audio_.playTradeDeliveryChime(); break;
    case FeedbackCue::playTreatyCompletionBell: audio_.playTreatyCompletionBell(); break;
    case FeedbackCue::triggerTurnTick: haptics_.triggerTurnTick(); break;
    case FeedbackCue::triggerReinforce: haptics_.triggerReinforce(); break;
    case FeedbackCue::triggerStrideStep: haptics_.triggerStrideStep(); break;
    case FeedbackCue::triggerClaimWild: haptics_.triggerClaimWild(); break;
    case FeedbackCue::triggerStrideAutoClaimTick: haptics_.triggerStrideAutoClaimTick(); break;
    case FeedbackCue::triggerCombatVictory: haptics_.triggerCombatVictory(); break;
    case FeedbackCue::triggerCombatDefeat: haptics_.triggerCombatDefeat(); break;
    case FeedbackCue::triggerConstruction: haptics_.triggerConstruction(); break;
    // The one haptic that takes the step index; a caller that leaves it out sends 0.
    case FeedbackCue::triggerReinforcePourTick: haptics_.triggerReinforcePourTick(stepIndex); break;
    case FeedbackCue::triggerSelectionChanged: haptics_.triggerSelectionChanged(); break;
    case FeedbackCue::triggerPanelDismiss: haptics_.triggerPanelDismiss(); break;
    case FeedbackCue::playTreatyCompletionHaptic: haptics_.playTreatyCompletionHaptic(); break;
    // The same flag convention as for the beam sounds: false for the plain beam and true for the
    // blast beam, here and in the two fire cues below.
    case FeedbackCue::playBeamDischargeHaptic: haptics_.playBeamDischargeHaptic(false); break;
    case FeedbackCue::playBlastBeamDischargeHaptic: haptics_.playBeamDischargeHaptic(true); break;
    case FeedbackCue::triggerBeamFire: haptics_.triggerBeamFire(false); break;
    case FeedbackCue::triggerBlastBeamFire: haptics_.triggerBeamFire(true); break;
    case FeedbackCue::playMortarArcAndImpactHaptic: haptics_.playMortarArcAndImpactHaptic(); break;
    case FeedbackCue::triggerMortarLaunch: haptics_.triggerMortarLaunch(); break;
    case FeedbackCue::genericHaptic: haptics_.performHaptic(HapticPattern::generic); break;
    case FeedbackCue::alignmentHaptic: haptics_.performHaptic(HapticPattern::alignment); break;
    }
}

// Stores the cue's table name and calls no service, so it works with no audio or haptics present.
void RecordingGameFeedback::perform(FeedbackCue cue, int stepIndex) {
    std::string name(rawValue(cue));
    // These are the same two cues for which the service version passes the index on. With
    // stepIndex 3, playReinforceStep is stored as "playReinforceStep(3)", while playMarch stays
    // "playMarch" whatever index came with it.
    if (cue == FeedbackCue::playReinforceStep || cue == FeedbackCue::triggerReinforcePourTick) {
        name += '(';
        name += std::to_string(stepIndex);
        name += ')';
    }
    cues.push_back(std::move(name));
}

} // namespace tessavo
