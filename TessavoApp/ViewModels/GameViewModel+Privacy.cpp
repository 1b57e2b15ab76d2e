// The player's privacy choices, the home-base relocation cooldown, tile and zone reports, blocking, the GPS
// plausibility check and the three local alerts.

#include "ViewModels/GameViewModel.h"

#include "Platform/MainThread.h"
#include "Foundation/JsonNesting.h"
#include "Platform/SettingsStore.h"
#include "Services/LocalNotificationService.h"
#include "ViewModels/GameFeedback.h"
#include "ViewModels/ViewModelShared.h"

#include <QPointer>

namespace tessavo {

namespace {

// Passed to the border contest and trade offer alerts, which therefore share one delay.
constexpr double alertDelaySeconds = 1;

std::string reasonText(TileReportReason reason) {
    switch (reason) {
    case TileReportReason::offensiveContent: return "Offensive Name / Symbol";
    case TileReportReason::unsafePhysicalZone: return "Unsafe Physical Area";
    case TileReportReason::trespassingPrivateProperty: return "Private Property / No Trespassing";
    case TileReportReason::inaccessibleTerrain: return "Inaccessible / Dangerous Terrain";
    case TileReportReason::harassment: return "Harassment / Toxic Behavior";
    case TileReportReason::other: return "Other Issue";
    }
    // Reached only by a value outside the enumerators. Without it such a value would run off the
    // end of a function that must return a string.
    return "Other Issue";
}

} // namespace

// ---- Stored choices -------------------------------------------------------------------------------------------

PlayerPrivacySettings GameViewModel::loadPrivacySettings() {
    const auto stored = environment_.settings->data(key(privacySettingsDefaultsKey));
    // Nothing stored is the ordinary first run: defaults, with nothing to set aside.
    if (!stored) return {};
    // A view into the stored bytes, not a copy, so it is valid only while the stored value is
    // alive.
    const std::string_view text(stored->constData(), static_cast<std::size_t>(stored->size()));
    // Depth is checked on the raw text before the parser sees it. Text nested too deeply becomes a
    // discarded value, and so does malformed text, because the last argument turns parse
    // exceptions off. Both then take the same path as unreadable data.
    const Json parsed = keyed::nestsWithin(text) ? Json::parse(text.begin(), text.end(), nullptr, false)
                                                 : Json(Json::value_t::discarded);
    // Well-formed JSON can still fail to decode as privacy settings. That exception is swallowed
    // so that it ends in the same fallback as text that did not parse.
    try {
        if (!parsed.is_discarded()) return keyed::decodeValue<PlayerPrivacySettings>(parsed);
    } catch (const DecodingError&) {
    }
    // Unreadable: the defaults, and the stored text kept aside before the next save writes over it.
    keepUnreadableDataAside(key(privacySettingsDefaultsKey), *stored, "not privacy settings");
    return {};
}

void GameViewModel::savePrivacySettings() {
    // When writing is refused the stored text stays untouched, while the choice already set in
    // memory still applies for this session.
    if (!mayWrite(key(privacySettingsDefaultsKey))) return;
    environment_.settings->setData(key(privacySettingsDefaultsKey),
                                   QByteArray::fromStdString(Json(privacySettings_).dump()));
}

// ---- Names and broadcasts -------------------------------------------------------------------------------------

void GameViewModel::setUsernamePrivacyMode(UsernamePrivacyMode mode) {
    // The pattern for every choice in this file: copy the settings, change the copy, hand it to
    // the setter, then save. Saving must come after the setter because savePrivacySettings writes
    // the member, not the copy.
    auto settings = privacySettings_;
    settings.usernamePrivacyMode = mode;
    setPrivacySettings(std::move(settings));
    savePrivacySettings();
    setStatusBanner("Privacy Mode updated: " + displayName(mode));
}

void GameViewModel::setDelayedStrideBroadcast(bool enabled) {
    auto settings = privacySettings_;
    settings.delayStrideBroadcastUntilCompleted = enabled;
    setPrivacySettings(std::move(settings));
    savePrivacySettings();
    setStatusBanner(enabled ? "Delayed Stride Broadcast ON: Walks are private until ended."
                            : "Delayed Stride Broadcast OFF: Live steps broadcast in real-time.");
}

std::string GameViewModel::effectiveDisplayName(const std::string& playerID) const {
    const auto* player = engine_->player(playerID);
    if (!player) return "Unknown Sovereign";
    // Stays empty when no relation is recorded, so the privacy rules can tell an unrecorded player
    // from one with a recorded relation.
    std::optional<DiplomaticRelation> relation;
    const auto& relations = engine_->diplomaticRelations();
    if (const auto found = relations.find(playerID); found != relations.end()) relation = found->second;
    return privacySettings_.effectiveDisplayName(*player, std::string(localID), relation);
}

// ---- Home base ------------------------------------------------------------------------------------------------

bool GameViewModel::canRelocateHomeBase() const {
    const auto& last = privacySettings_.lastHomeBaseRelocationDate;
    // No recorded move means no cooldown. The comparison includes the end point: with a cooldown
    // of 604800 seconds, a move is refused after 604799 and allowed after 604800.
    return !last || now().timeIntervalSince(*last) >= privacySettings_.homeBaseRelocationCooldownDuration;
}

std::string GameViewModel::formattedRemainingRelocationCooldown() const {
    return privacySettings_.formattedRemainingCooldown(now());
}

bool GameViewModel::relocateHomeBase(const HexCoordinate& to) {
    if (!canRelocateHomeBase()) {
        setErrorBanner("Home Base Relocation on cooldown: " + formattedRemainingRelocationCooldown() + " remaining.");
        return false;
    }
    // Taken before the dispatch, so the cooldown counts from the attempt and not from whenever the
    // dispatch returns.
    const Date attemptedAt = now();
    // The current privacy-safe flag is sent along because the action sets position and flag
    // together; moving the base must not switch the mode.
    const GameAction action =
        GameAction::RelocateHomeBase{localID, to, localPlayer().isPrivacySafeHomeBase};
    const std::string banner = "Home Base relocated to Hex(" + std::to_string(to.q) + ", " + std::to_string(to.r) +
                               "). Cooldown started (7 days).";
    if (!dispatchOptimisticAction(action, banner)) {
        // Refused: the base did not move, so no cooldown starts.
        feedback().perform(FeedbackCue::triggerCombatDefeat);
        feedback().perform(FeedbackCue::playDefeat);
        return false;
    }
    // Copied after the dispatch, so a settings change made while it ran is not overwritten by an
    // older copy. Only this path records the move.
    auto settings = privacySettings_;
    settings.recordHomeBaseRelocation(attemptedAt);
    setPrivacySettings(std::move(settings));
    savePrivacySettings();
    return true;
}

void GameViewModel::togglePrivacySafeHomeMode() {
    const PlayerState player = localPlayer();
    const bool switchingOn = !player.isPrivacySafeHomeBase;
    // Reuses the relocation action with the base's present hex, so only the flag differs. It
    // bypasses relocateHomeBase, so the toggle works during a cooldown and does not start one.
    performEngineAction(GameAction::RelocateHomeBase{localID, player.homeBaseCoordinate, switchingOn},
                        switchingOn ? "🔒 Privacy-Safe mode enabled." : "📍 Standard Home Base mode enabled.");
}

// ---- Reports and blocking -------------------------------------------------------------------------------------

TileReport GameViewModel::submitTileReport(const HexCoordinate& coordinate, TileReportReason reason,
                                           const std::string& details) {
    // The owner is looked up at the moment of the report and is empty for an unowned hex, which
    // can be reported as well.
    const auto owner = engine_->tile(coordinate).ownership.ownerID();
    TileReport report = safetyService_->submitTileReport(coordinate, localID, owner, reason, details);
    // The service keeps the report itself, so this signal is what tells listeners of the view
    // model to read it again.
    emit safetyServiceChanged();
    setStatusBanner("Tile Report submitted: " + reasonText(reason) + ". Thank you for keeping Tessavo safe.");
    return report;
}

UnsafePhysicalZoneReport GameViewModel::flagUnsafePhysicalZone(const HexCoordinate& coordinate,
                                                               const std::string& name, PhysicalHazardType hazardType,
                                                               HazardSeverity severity) {
    // Unlike a tile report, this describes a physical place, so no owner is looked up; the local
    // player is passed as the reporter.
    UnsafePhysicalZoneReport report =
        safetyService_->flagUnsafePhysicalZone(coordinate, name, hazardType, severity, localID);
    emit safetyServiceChanged();
    setStatusBanner("Unsafe Zone flagged at (" + std::to_string(coordinate.q) + ", " + std::to_string(coordinate.r) +
                    "): " + name);
    return report;
}

void GameViewModel::blockPlayer(const std::string& id) {
    // A block lives in two places that must stay in step: the safety service and the saved privacy
    // settings. Blocking the same ID again leaves a single entry in the settings.
    safetyService_->blockPlayer(id);
    auto settings = privacySettings_;
    settings.blockedPlayerIDs.insert(id);
    setPrivacySettings(std::move(settings));
    savePrivacySettings();
    emit safetyServiceChanged();
    setStatusBanner("Blocked player: " + id);
}

void GameViewModel::unblockPlayer(const std::string& id) {
    safetyService_->unblockPlayer(id);
    auto settings = privacySettings_;
    // Erasing an ID that was not blocked changes nothing in the set, though the settings are still
    // saved and the banner still shown.
    settings.blockedPlayerIDs.erase(id);
    setPrivacySettings(std::move(settings));
    savePrivacySettings();
    emit safetyServiceChanged();
    setStatusBanner("Unblocked player: " + id);
}

LocationValidationResult GameViewModel::validateGPSLocation(const std::optional<LocationSample>& previous,
                                                            const LocationSample& current) {
    // The previous sample may be empty, as for a first fix. The verdict is both kept as the latest
    // result and returned; acting on it is left to the caller.
    const LocationValidationResult result = spoofDetector_->validate(previous, current, std::nullopt);
    setLastLocationValidationResult(result);
    return result;
}

// ---- Alerts ---------------------------------------------------------------------------------------------------

void GameViewModel::setNotificationPreference(GameNotificationCategory category, bool enabled) {
    auto settings = privacySettings_;
    switch (category) {
    case GameNotificationCategory::borderContest: settings.optInBorderContestAlerts = enabled; break;
    case GameNotificationCategory::tradeOffer: settings.optInTradeOfferAlerts = enabled; break;
    case GameNotificationCategory::bankCapFull: settings.optInBankCapAlerts = enabled; break;
    }
    setPrivacySettings(std::move(settings));
    savePrivacySettings();
    // Switching a category off needs no permission, so the system is asked only when one is
    // switched on.
    if (!enabled) return;
    // The answer settles the service's authorisation; the opt-in stays whatever it is.
    postToMainThread([service = QPointer<LocalNotificationService>(notificationService_)] {
        // The posted call may run after the service has been destroyed; the QPointer is null by
        // then and the request is skipped.
        if (service) service->requestAuthorization();
    });
}

void GameViewModel::triggerBorderContestAlert(const HexCoordinate& coordinate, const std::string& attackerFaction) {
    // The opt-in is checked at each trigger, so switching the category off stops new alerts at
    // once. It does not recall one already scheduled.
    if (!privacySettings_.optInBorderContestAlerts) return;
    notificationService_->scheduleBorderContestNotification(coordinate, attackerFaction, alertDelaySeconds);
}

void GameViewModel::triggerTradeOfferAlert(const std::string& partnerFaction, const std::string& offerSummary) {
    if (!privacySettings_.optInTradeOfferAlerts) return;
    notificationService_->scheduleTradeOfferNotification(partnerFaction, offerSummary, alertDelaySeconds);
}

void GameViewModel::triggerBankCapAlertIfNeeded() {
    if (!privacySettings_.optInBankCapAlerts) return;
    const PlayerState player = localPlayer();
    // Reaching the limit is enough: with a limit of 100, a balance of 99 stays quiet and 100
    // alerts.
    if (player.hxBalance < player.maxTileHXLimit) return;
    notificationService_->scheduleBankCapFullNotification(0, std::nullopt);
}

// ---- For the screens ------------------------------------------------------------------------------------------

void GameViewModel::setUsernamePrivacyMode(const QString& mode) {
    // Text that matches no mode is ignored: nothing is set or saved and no banner appears. A match
    // goes on to the enum overload, which does the work.
    if (const auto parsed = fromRawValue<UsernamePrivacyMode>(mode.toStdString())) setUsernamePrivacyMode(*parsed);
}

QString GameViewModel::effectiveDisplayName(const QString& playerID) const {
    return QString::fromStdString(effectiveDisplayName(playerID.toStdString()));
}

QString GameViewModel::formattedRemainingRelocationCooldownText() const {
    return QString::fromStdString(formattedRemainingRelocationCooldown());
}

void GameViewModel::setNotificationPreference(const QString& category, bool enabled) {
    // Same rule as for the privacy mode: an unknown category changes nothing and asks for no
    // permission.
    if (const auto parsed = fromRawValue<GameNotificationCategory>(category.toStdString()))
        setNotificationPreference(*parsed, enabled);
}

} // namespace tessavo
