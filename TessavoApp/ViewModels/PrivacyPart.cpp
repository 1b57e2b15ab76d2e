// The player's privacy choices, the home-base relocation cooldown, tile and zone reports, blocking, the GPS
// plausibility check and the three local alerts.

#include "ViewModels/PrivacyPart.h"

#include "Foundation/JsonNesting.h"
#include "Foundation/RawEnum.h"
#include "Platform/MainThread.h"
#include "Platform/SettingsStore.h"
#include "Services/LocalNotificationService.h"
#include "ViewModels/GameFeedback.h"
#include "ViewModels/GameViewModel.h"
#include "ViewModels/QmlValues.h"
#include "ViewModels/ViewModelShared.h"

#include <QJSEngine>
#include <QPointer>

namespace tessavo {

namespace {

// Used by the border and trade alerts; the bank-cap alert passes zero instead.
constexpr double alertDelaySeconds = 1;

} // namespace

// Neither the moderation service nor the GPS detector is built here. installDefaults() creates
// both, so it must run before any report, block or location check, since those methods dereference
// them without a test.
PrivacyPart::PrivacyPart(GameViewModel& viewModel, LocalNotificationService& notifications, QObject* parent)
    : QObject(parent), viewModel_(viewModel), notifications_(notifications) {
    // QML reads the service through a property; it stays ours.
    QJSEngine::setObjectOwnership(&notifications_, QJSEngine::CppOwnership);
}

PrivacyPart::~PrivacyPart() = default;

// Emits nothing, so it can run before anyone listens; resetToDefaults() adds the signals. Settings
// are loaded first because the moderation service takes its block list from them.
void PrivacyPart::installDefaults() {
    // The player's stored choices (none after a reset); the block list also guards the moderation store.
    settings_ = loadSettings();
    // Starts with no reports and no unsafe zones, so rebuilding the service drops those it held,
    // while blocked players return from the stored settings. It gets the list only at
    // construction, so later changes to blocking must update both the service and settings_.
    safetyService_ = std::make_unique<SafetyModerationService>(std::vector<TileReport>{},
                                                               SafetyModerationService::UnsafeZoneMap{},
                                                               settings_.blockedPlayerIDs, viewModel_.environment().clock);
    // Uses the detector's own default limits and an empty list of restricted zones.
    spoofDetector_ = std::make_unique<GPSSpoofDetector>(
        GPSSpoofDetector::defaultMaxWalkingSpeedKmh, GPSSpoofDetector::defaultStationaryJitterRadiusMeters,
        GPSSpoofDetector::defaultTeleportationDistanceThresholdMeters, GPSSpoofDetector::defaultTeleportationSpeedKmh,
        GPSSpoofDetector::defaultMaxAccuracyErrorMeters, std::vector<RestrictedZone>{});
}

// The signals follow the rebuild so that listeners read the new objects. They are sent without
// comparing values, because the service and detector have been replaced even when the settings
// come out equal; pointers to the old ones are no longer valid.
void PrivacyPart::resetToDefaults() {
    installDefaults();
    emit settingsChanged();
    emit safetyServiceChanged();
    emit spoofDetectorChanged();
}

// ---- Published state ------------------------------------------------------------------------------------------

void PrivacyPart::setSettings(PlayerPrivacySettings value) {
    // Equal values stop here, so listeners hear only real changes and a two-way binding cannot
    // loop. This changes memory only; changeSettings() is the path that also saves.
    if (settings_ == value) return;
    settings_ = std::move(value);
    emit settingsChanged();
}

void PrivacyPart::setIsShowingSettingsSheet(bool value) {
    if (isShowingSettingsSheet_ == value) return;
    isShowingSettingsSheet_ = value;
    emit isShowingSettingsSheetChanged();
}

void PrivacyPart::setReportingTileCoordinate(const std::optional<HexCoordinate>& value) {
    // Two empty optionals compare equal, so closing a report form that is already closed sends no
    // signal.
    if (reportingTileCoordinate_ == value) return;
    reportingTileCoordinate_ = value;
    emit reportingTileCoordinateChanged();
}

void PrivacyPart::setLastLocationValidationResult(const std::optional<LocationValidationResult>& value) {
    // Two checks in a row with an equal result send one signal, so a listener cannot use it to
    // count checks.
    if (lastLocationValidationResult_ == value) return;
    lastLocationValidationResult_ = value;
    emit lastLocationValidationResultChanged();
}

// Goes through the same JSON conversion that saveSettings() uses, so the keys QML reads are the
// stored keys; renaming one affects both the screens and the saved data.
QVariantMap PrivacyPart::qmlSettings() const { return toQmlValue(Json(settings_)).toMap(); }
QVariant PrivacyPart::qmlReportingTileCoordinate() const { return toQmlHex(reportingTileCoordinate_); }
QObject* PrivacyPart::qmlNotificationService() const { return &notifications_; }

QVariant PrivacyPart::qmlLastLocationValidationResult() const {
    // An invalid QVariant reaches QML as undefined, which lets a screen tell "not checked yet"
    // from a result whose isValid is false.
    if (!lastLocationValidationResult_) return {};
    const auto& result = *lastLocationValidationResult_;
    // QML looks these keys up by name at run time, so the compiler will not catch a key renamed on
    // one side only.
    return QVariantMap{{QStringLiteral("isValid"), result.isValid},
                       {QStringLiteral("distanceMeters"), result.distanceMeters},
                       {QStringLiteral("timeDeltaSeconds"), result.timeDeltaSeconds},
                       {QStringLiteral("calculatedSpeedKmh"), result.calculatedSpeedKmh},
                       {QStringLiteral("isToleratedJitter"), result.isToleratedJitter}};
}

// ---- Stored choices -------------------------------------------------------------------------------------------

PlayerPrivacySettings PrivacyPart::loadSettings() {
    const auto stored = viewModel_.environment().settings->data(key(settingsDefaultsKey));
    // Nothing stored is the normal first-run case: it gives the defaults and leaves nothing to set
    // aside.
    if (!stored) return {};
    // The view copies nothing and points into the stored bytes, so it is good only while `stored`
    // lives. The length is passed explicitly instead of relying on a terminator.
    const std::string_view text(stored->constData(), static_cast<std::size_t>(stored->size()));
    // Depth is checked before parsing. Text nested too deeply is given the same discarded value
    // that the non-throwing parse returns for broken JSON, so both failures take one path below.
    const Json parsed = keyed::nestsWithin(text) ? Json::parse(text.begin(), text.end(), nullptr, false)
                                                 : Json(Json::value_t::discarded);
    // Only a successful decode returns from inside this block. Discarded text and a DecodingError
    // both fall through to the step that keeps the original; other exception types pass to the
    // caller.
    try {
        if (!parsed.is_discarded()) return keyed::decodeValue<PlayerPrivacySettings>(parsed);
    } catch (const DecodingError&) {
    }
    // Unreadable: the defaults, and the stored text kept aside before the next save writes over it.
    viewModel_.storage().keepUnreadableDataAside(key(settingsDefaultsKey), *stored, "not privacy settings");
    return {};
}

void PrivacyPart::saveSettings() {
    // When storage refuses the write, the save is skipped silently: the new choice holds in memory
    // but not on disk.
    if (!viewModel_.storage().mayWrite(key(settingsDefaultsKey))) return;
    viewModel_.environment().settings->setData(key(settingsDefaultsKey),
                                               QByteArray::fromStdString(Json(settings_).dump()));
}

void PrivacyPart::changeSettings(const std::function<void(PlayerPrivacySettings&)>& change) {
    // Edits a copy because setSettings() compares old with new; changing settings_ in place would
    // make them equal and suppress the signal. Listeners are told before the save, and the save
    // runs even when nothing changed.
    auto settings = settings_;
    change(settings);
    setSettings(std::move(settings));
    saveSettings();
}

// ---- Names and broadcasts -------------------------------------------------------------------------------------

void PrivacyPart::setUsernamePrivacyMode(UsernamePrivacyMode mode) {
    changeSettings([mode](PlayerPrivacySettings& settings) { settings.usernamePrivacyMode = mode; });
    viewModel_.setStatusBanner("Privacy Mode updated: " + displayName(mode));
}

void PrivacyPart::setUsernamePrivacyMode(const QString& mode) {
    // Text that matches no mode is ignored: no setting changes and no banner appears.
    if (const auto parsed = fromRawValue<UsernamePrivacyMode>(mode.toStdString())) setUsernamePrivacyMode(*parsed);
}

void PrivacyPart::setDelayedStrideBroadcast(bool enabled) {
    changeSettings([enabled](PlayerPrivacySettings& settings) { settings.delayStrideBroadcastUntilCompleted = enabled; });
    viewModel_.setStatusBanner(enabled ? "Delayed Stride Broadcast ON: Walks are private until ended."
                                       : "Delayed Stride Broadcast OFF: Live steps broadcast in real-time.");
}

// An ID the engine does not know gets a fixed placeholder name. For known players, the privacy
// settings decide the name from the player, the local ID and any recorded relation.
std::string PrivacyPart::effectiveDisplayName(const std::string& playerID) const {
    const auto& engine = viewModel_.engine();
    const auto* player = engine.player(playerID);
    if (!player) return "Unknown Sovereign";
    std::optional<DiplomaticRelation> relation;
    const auto& relations = engine.diplomaticRelations();
    // A player without an entry leaves `relation` empty, which keeps "no relation recorded"
    // distinct from every actual relation.
    if (const auto found = relations.find(playerID); found != relations.end()) relation = found->second;
    return settings_.effectiveDisplayName(*player, std::string(localID), relation);
}

QString PrivacyPart::effectiveDisplayName(const QString& playerID) const {
    return QString::fromStdString(effectiveDisplayName(playerID.toStdString()));
}

// ---- Home base ------------------------------------------------------------------------------------------------

bool PrivacyPart::canRelocateHomeBase() const {
    const auto& last = settings_.lastHomeBaseRelocationDate;
    // No recorded move means the base may move. Otherwise the boundary is inclusive: with a
    // duration of 100, an elapsed 99 is refused and 100 is allowed. A recorded date later than now
    // gives a negative interval and is refused too.
    return !last || viewModel_.now().timeIntervalSince(*last) >= settings_.homeBaseRelocationCooldownDuration;
}

std::string PrivacyPart::formattedRemainingRelocationCooldown() const {
    return settings_.formattedRemainingCooldown(viewModel_.now());
}

QString PrivacyPart::formattedRemainingRelocationCooldownText() const {
    return QString::fromStdString(formattedRemainingRelocationCooldown());
}

bool PrivacyPart::relocateHomeBase(const HexCoordinate& to) {
    // Checked before anything is dispatched, so a call during the cooldown only sets the error
    // banner and leaves the engine and the settings untouched.
    if (!canRelocateHomeBase()) {
        viewModel_.setErrorBanner("Home Base Relocation on cooldown: " + formattedRemainingRelocationCooldown() +
                                  " remaining.");
        return false;
    }
    // Read once before the dispatch, so the cooldown counts from the attempt and not from whenever
    // the dispatch returns.
    const Date attemptedAt = viewModel_.now();
    // The action carries the privacy flag along with the hex, so the current flag is passed back
    // to keep a move from switching it.
    const GameAction action =
        GameAction::RelocateHomeBase{localID, to, viewModel_.localPlayer().isPrivacySafeHomeBase};
    const std::string banner = "Home Base relocated to Hex(" + std::to_string(to.q) + ", " + std::to_string(to.r) +
                               "). Cooldown started (7 days).";
    if (!viewModel_.dispatchOptimisticAction(action, banner)) {
        // Refused: the base did not move, so no cooldown starts.
        viewModel_.feedback().perform(FeedbackCue::triggerCombatDefeat);
        viewModel_.feedback().perform(FeedbackCue::playDefeat);
        return false;
    }
    // Reached only after an accepted move. Going through changeSettings() also saves the date, so
    // the cooldown can still apply after a restart.
    changeSettings([attemptedAt](PlayerPrivacySettings& settings) { settings.recordHomeBaseRelocation(attemptedAt); });
    return true;
}

void PrivacyPart::togglePrivacySafeHomeMode() {
    const PlayerState player = viewModel_.localPlayer();
    const bool switchingOn = !player.isPrivacySafeHomeBase;
    // The mirror of relocateHomeBase(): the same action with the hex kept and the flag flipped.
    // This method neither consults nor records the cooldown in settings_.
    viewModel_.performEngineAction(GameAction::RelocateHomeBase{localID, player.homeBaseCoordinate, switchingOn},
                                   switchingOn ? "🔒 Privacy-Safe mode enabled." : "📍 Standard Home Base mode enabled.");
}

// ---- Reports and blocking -------------------------------------------------------------------------------------

TileReport PrivacyPart::submitTileReport(const HexCoordinate& coordinate, TileReportReason reason,
                                         const std::string& details) {
    // The owner is looked up at the moment of reporting, so the report names whoever held the tile
    // then, even if it changes hands later.
    const auto owner = viewModel_.engine().tile(coordinate).ownership.ownerID();
    TileReport report = safetyService_->submitTileReport(coordinate, localID, owner, reason, details);
    // The service is changed in place and its pointer stays the same, so no setter notices the new
    // report and the signal has to be sent by hand.
    emit safetyServiceChanged();
    viewModel_.setStatusBanner("Tile Report submitted: " + std::string(displayName(reason)) +
                               ". Thank you for keeping Tessavo safe.");
    return report;
}

UnsafePhysicalZoneReport PrivacyPart::flagUnsafePhysicalZone(const HexCoordinate& coordinate, const std::string& name,
                                                             PhysicalHazardType hazardType, HazardSeverity severity) {
    // The local ID goes last here, while submitTileReport() takes it second; keep the two argument
    // orders apart when editing.
    UnsafePhysicalZoneReport report =
        safetyService_->flagUnsafePhysicalZone(coordinate, name, hazardType, severity, localID);
    emit safetyServiceChanged();
    viewModel_.setStatusBanner("Unsafe Zone flagged at (" + std::to_string(coordinate.q) + ", " +
                               std::to_string(coordinate.r) + "): " + name);
    return report;
}

void PrivacyPart::blockPlayer(const std::string& id) {
    // Blocking lives in two places: the service applies it now, and the saved settings hand it
    // back when installDefaults() builds the next service. Updating just one would let them
    // disagree.
    safetyService_->blockPlayer(id);
    // Capturing the ID by reference is fine because changeSettings() runs the function before it
    // returns. Blocking someone twice leaves the set equal, so settingsChanged stays quiet, though
    // the service signal and banner still follow.
    changeSettings([&id](PlayerPrivacySettings& settings) { settings.blockedPlayerIDs.insert(id); });
    emit safetyServiceChanged();
    viewModel_.setStatusBanner("Blocked player: " + id);
}

void PrivacyPart::unblockPlayer(const std::string& id) {
    safetyService_->unblockPlayer(id);
    // Erasing an ID that is not in the set does nothing, so unblocking a player who was never
    // blocked leaves the settings equal.
    changeSettings([&id](PlayerPrivacySettings& settings) { settings.blockedPlayerIDs.erase(id); });
    emit safetyServiceChanged();
    viewModel_.setStatusBanner("Unblocked player: " + id);
}

LocationValidationResult PrivacyPart::validateGPSLocation(const std::optional<LocationSample>& previous,
                                                          const LocationSample& current) {
    // `previous` may be empty, as for a first sample with nothing to compare against. The result
    // is both published for QML and returned, so a caller need not wait for the signal.
    const LocationValidationResult result = spoofDetector_->validate(previous, current, std::nullopt);
    setLastLocationValidationResult(result);
    return result;
}

// ---- Alerts ---------------------------------------------------------------------------------------------------

void PrivacyPart::setNotificationPreference(GameNotificationCategory category, bool enabled) {
    // Each category maps to the flag that its trigger method below tests. With no default case,
    // compilers that check enum switches can warn when a new category is added without a flag.
    changeSettings([category, enabled](PlayerPrivacySettings& settings) {
        switch (category) {
        case GameNotificationCategory::borderContest: settings.optInBorderContestAlerts = enabled; break;
        case GameNotificationCategory::tradeOffer: settings.optInTradeOfferAlerts = enabled; break;
        case GameNotificationCategory::bankCapFull: settings.optInBankCapAlerts = enabled; break;
        }
    });
    // Switching an alert off never asks for permission; the request is made only when one is
    // switched on, after the choice has been saved.
    if (!enabled) return;
    // The answer settles the service's authorisation; the opt-in stays whatever it is.
    postToMainThread([service = QPointer<LocalNotificationService>(&notifications_)] {
        // This runs later, when the service may already be gone; the QPointer has become null by
        // then and the request is dropped.
        if (service) service->requestAuthorization();
    });
}

void PrivacyPart::setNotificationPreference(const QString& category, bool enabled) {
    // A category name that does not parse changes nothing and requests no permission.
    if (const auto parsed = fromRawValue<GameNotificationCategory>(category.toStdString()))
        setNotificationPreference(*parsed, enabled);
}

void PrivacyPart::triggerBorderContestAlert(const HexCoordinate& coordinate, const std::string& attackerFaction) {
    // The opt-in is read at each trigger, so switching the alert off stops later ones; this method
    // does not cancel any already scheduled.
    if (!settings_.optInBorderContestAlerts) return;
    notifications_.scheduleBorderContestNotification(coordinate, attackerFaction, alertDelaySeconds);
}

void PrivacyPart::triggerTradeOfferAlert(const std::string& partnerFaction, const std::string& offerSummary) {
    if (!settings_.optInTradeOfferAlerts) return;
    notifications_.scheduleTradeOfferNotification(partnerFaction, offerSummary, alertDelaySeconds);
}

void PrivacyPart::triggerBankCapAlertIfNeeded() {
    if (!settings_.optInBankCapAlerts) return;
    const PlayerState player = viewModel_.localPlayer();
    // A balance equal to the limit counts as full: 500 of 500 goes on to the alert, 499 of 500
    // returns here.
    if (player.hxBalance < player.maxTileHXLimit) return;
    // No record of an earlier alert is kept in this method, so each call made while the balance is
    // full asks the service to schedule again.
    notifications_.scheduleBankCapFullNotification(0, std::nullopt);
}

} // namespace tessavo
