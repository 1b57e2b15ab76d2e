/*
 * Turns named game moments into a haptic pattern, a sound cue or both, each behind a switch that
 * is loaded from the settings store at construction and written back on every set. Triggers that
 * go through performWithSound lose their cue when haptics are off, while triggerBeamFire and
 * triggerMortarLaunch test the sound switch on its own and can be heard with haptics off. The
 * mortar haptic has a delayed second half, run by timers that the service holds. The process-wide
 * instance lives in one slot, which install can fill and shared fills on demand.
 */
#include "Services/Haptics/TactileFeedbackService.h"

#include <QCoreApplication>
#include <QJSEngine>

#include <algorithm>

#include "Platform/Scheduler.h"
#include "Platform/SettingsStore.h"

namespace tessavo {

namespace {

// The size is passed explicitly because a string_view need not be null-terminated.
QString key(std::string_view name) { return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())); }

std::unique_ptr<TactileFeedbackService>& sharedSlot() {
    static std::unique_ptr<TactileFeedbackService> slot;
    return slot;
}

} // namespace

TactileFeedbackService::TactileFeedbackService(std::shared_ptr<SettingsStore> settings,
                                               std::shared_ptr<Scheduler> scheduler,
                                               std::unique_ptr<HapticPerformer> performer, AudioService& audio,
                                               QObject* parent)
    : QObject(parent),
      settings_(std::move(settings)),
      scheduler_(std::move(scheduler)),
      performer_(std::move(performer)),
      audio_(audio) {
    // The switches are assigned directly, not through the setters, so loading neither emits a
    // signal nor writes back to the store.
    hapticsEnabled_ = settings_->boolValue(key(hapticsEnabledKey), true);
    isSoundEnabled_ = settings_->boolValue(key(soundEnabledKey), true);
}

// Defined here because the header only forward-declares Timer, and destroying the unique_ptrs in
// pendingImpacts_ needs the complete type.
TactileFeedbackService::~TactileFeedbackService() = default;

TactileFeedbackService& TactileFeedbackService::shared() {
    auto& slot = sharedSlot();
    if (!slot) {
        slot = std::make_unique<TactileFeedbackService>(SettingsStore::standard(), Scheduler::system(),
                                                        std::make_unique<DesktopHapticPerformer>(),
                                                        AudioService::shared());
        // The routine runs as QCoreApplication is destroyed, so the service is released then and
        // not during static destruction.
        qAddPostRoutine([] { sharedSlot().reset(); });
    }
    return *slot;
}

// Destroys the service held before, so references taken earlier from shared() become invalid. A
// null argument empties the slot, and the next shared() call builds the default service.
void TactileFeedbackService::install(std::unique_ptr<TactileFeedbackService> service) {
    sharedSlot() = std::move(service);
}

TactileFeedbackService* TactileFeedbackService::create(QQmlEngine*, QJSEngine*) {
    TactileFeedbackService* service = &shared();
    // The slot's unique_ptr owns the service. Without this call the engine would take the
    // singleton as its own and delete it too.
    QJSEngine::setObjectOwnership(service, QJSEngine::CppOwnership);
    return service;
}

void TactileFeedbackService::setHapticsEnabled(bool enabled) {
    // The member changes before the signal, so a handler that reads the property back sees the new
    // value.
    hapticsEnabled_ = enabled;
    emit hapticsEnabledChanged();
    settings_->setValue(key(hapticsEnabledKey), enabled);
}

void TactileFeedbackService::setIsSoundEnabled(bool enabled) {
    isSoundEnabled_ = enabled;
    emit isSoundEnabledChanged();
    settings_->setValue(key(soundEnabledKey), enabled);
}

void TactileFeedbackService::perform(HapticPattern pattern) {
    if (hapticsEnabled_) performer_->perform(pattern);
}

void TactileFeedbackService::performWithSound(HapticPattern pattern, GameSoundEffect effect) {
    // This one test covers the cue as well, which is why the performer can be called directly
    // below.
    if (!hapticsEnabled_) return;
    performer_->perform(pattern);
    playSound(effect);
}

void TactileFeedbackService::playSound(GameSoundEffect effect) {
    if (isSoundEnabled_) audio_.play(effect);
}

void TactileFeedbackService::triggerTurnTick() { performWithSound(HapticPattern::levelChange, GameSoundEffect::turnTick); }
void TactileFeedbackService::triggerReinforce() {
    performWithSound(HapticPattern::levelChange, GameSoundEffect::reinforce);
}
void TactileFeedbackService::triggerStrideStep() {
    performWithSound(HapticPattern::generic, GameSoundEffect::strideStep);
}
void TactileFeedbackService::triggerClaimWild() { performWithSound(HapticPattern::alignment, GameSoundEffect::claimWild); }
void TactileFeedbackService::triggerStrideAutoClaimTick() {
    performWithSound(HapticPattern::alignment, GameSoundEffect::claimWild);
}
void TactileFeedbackService::triggerCombatVictory() {
    performWithSound(HapticPattern::alignment, GameSoundEffect::victory);
}
void TactileFeedbackService::triggerCombatDefeat() { performWithSound(HapticPattern::generic, GameSoundEffect::defeat); }
void TactileFeedbackService::triggerConstruction() {
    performWithSound(HapticPattern::alignment, GameSoundEffect::construction);
}

void TactileFeedbackService::triggerReinforcePourTick(int stepIndex) {
    // Steps outside 0 to 7 are clamped. Step 3 gives 3/7, about 0.43, and so alignment; step 4
    // gives about 0.57 and so levelChange, as does everything above it.
    const float intensity = static_cast<float>(std::clamp(stepIndex, 0, 7)) / 7.0f;
    perform(intensity > 0.5f ? HapticPattern::levelChange : HapticPattern::alignment);
}

void TactileFeedbackService::triggerSelectionChanged() { perform(HapticPattern::generic); }
void TactileFeedbackService::triggerPanelDismiss() { perform(HapticPattern::generic); }
void TactileFeedbackService::playTreatyCompletionHaptic() { perform(HapticPattern::alignment); }
void TactileFeedbackService::playBeamDischargeHaptic(bool) { perform(HapticPattern::alignment); }

void TactileFeedbackService::triggerBeamFire(bool isBlast) {
    perform(HapticPattern::alignment);
    playSound(isBlast ? GameSoundEffect::blastBeamFire : GameSoundEffect::beamFire);
}

void TactileFeedbackService::playMortarArcAndImpactHaptic() {
    if (!hapticsEnabled_) return;
    performer_->perform(HapticPattern::levelChange);
    // Impacts already performed leave their finished timers behind; drop those first.
    std::erase_if(pendingImpacts_, [](const std::unique_ptr<Timer>& timer) { return !timer->isActive(); });
    // The callback goes through perform, so the haptics switch is tested again at the moment of
    // impact. Each call makes its own timer, so a second shot does not cancel the first one's
    // impact.
    auto timer = scheduler_->makeTimer([this] { perform(HapticPattern::alignment); });
    timer->start(mortarImpactDelay, false);
    // Keeps the timer alive past this call; the local unique_ptr would otherwise destroy it on
    // return, before the delay is over.
    pendingImpacts_.push_back(std::move(timer));
}

void TactileFeedbackService::triggerMortarLaunch() {
    playMortarArcAndImpactHaptic();
    if (isSoundEnabled_) audio_.playMortarLaunch();
}

} // namespace tessavo
