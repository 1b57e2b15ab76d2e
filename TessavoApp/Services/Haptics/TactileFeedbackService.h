#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <string_view>
#include <vector>

#include "Services/Audio/AudioService.h"
#include "Services/Haptics/HapticPerformer.h"

class QQmlEngine;
class QJSEngine;

namespace tessavo {

class Scheduler;
class SettingsStore;
class Timer;

// Tactile feedback for each game moment, with the persisted haptics and sound switches. Most entries perform
// a pattern and then play their paired cue; both only while haptics are on (the cue also needs the sound
// switch). On the desktop the pattern goes to a performer that does nothing, so what the player notices is the
// paired sound.
class TactileFeedbackService : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool hapticsEnabled READ hapticsEnabled WRITE setHapticsEnabled NOTIFY hapticsEnabledChanged)
    Q_PROPERTY(bool isHapticsEnabled READ hapticsEnabled WRITE setHapticsEnabled NOTIFY hapticsEnabledChanged)
    Q_PROPERTY(bool isSoundEnabled READ isSoundEnabled WRITE setIsSoundEnabled NOTIFY isSoundEnabledChanged)

public:
    static constexpr std::string_view hapticsEnabledKey = "tessavo.settings.hapticsEnabled";
    static constexpr std::string_view soundEnabledKey = "tessavo.settings.soundEnabled";
    static constexpr double mortarImpactDelay = 0.42;

    TactileFeedbackService(std::shared_ptr<SettingsStore> settings, std::shared_ptr<Scheduler> scheduler,
                           std::unique_ptr<HapticPerformer> performer, AudioService& audio,
                           QObject* parent = nullptr);
    ~TactileFeedbackService() override;

    // The process's service over the shared sound service and a performer that does nothing; install()
    // replaces it before first use.
    static TactileFeedbackService& shared();
    static void install(std::unique_ptr<TactileFeedbackService> service);
    static TactileFeedbackService* create(QQmlEngine*, QJSEngine*);

    bool hapticsEnabled() const { return hapticsEnabled_; }
    bool isSoundEnabled() const { return isSoundEnabled_; }
    // Every set is published and written, changed or not.
    void setHapticsEnabled(bool enabled);
    void setIsSoundEnabled(bool enabled);

    Q_INVOKABLE void triggerTurnTick();
    Q_INVOKABLE void triggerReinforce();
    Q_INVOKABLE void triggerStrideStep();
    Q_INVOKABLE void triggerClaimWild();
    Q_INVOKABLE void triggerStrideAutoClaimTick();
    Q_INVOKABLE void triggerCombatVictory();
    Q_INVOKABLE void triggerCombatDefeat();
    Q_INVOKABLE void triggerConstruction();
    Q_INVOKABLE void triggerReinforcePourTick(int stepIndex);
    Q_INVOKABLE void triggerSelectionChanged();
    Q_INVOKABLE void triggerPanelDismiss();
    Q_INVOKABLE void playTreatyCompletionHaptic();
    Q_INVOKABLE void playBeamDischargeHaptic(bool isBlast);
    Q_INVOKABLE void triggerBeamFire(bool isBlast);
    // levelChange now, alignment 0.42 s later while the service lives and haptics are still on. Calls overlap.
    Q_INVOKABLE void playMortarArcAndImpactHaptic();
    Q_INVOKABLE void triggerMortarLaunch();

    // Plays the effect's cue while the sound switch is on; no haptic.
    void playSound(GameSoundEffect effect);
    // The pattern alone, now, while haptics are on.
    void performHaptic(HapticPattern pattern) { perform(pattern); }

signals:
    void hapticsEnabledChanged();
    void isSoundEnabledChanged();

private:
    void perform(HapticPattern pattern);
    // The haptic, then the cue, both only while haptics are on.
    void performWithSound(HapticPattern pattern, GameSoundEffect effect);

    std::shared_ptr<SettingsStore> settings_;
    std::shared_ptr<Scheduler> scheduler_;
    std::unique_ptr<HapticPerformer> performer_;
    AudioService& audio_;
    bool hapticsEnabled_ = true;
    bool isSoundEnabled_ = true;
    std::vector<std::unique_ptr<Timer>> pendingImpacts_;
};

} // namespace tessavo
