#pragma once

#include "Foundation/Date.h"
#include "Models/HexCoordinate.h"
#include "Services/Privacy/GPSSpoofDetector.h"
#include "Services/Privacy/GameNotificationTrigger.h"
#include "Services/Privacy/LocationSample.h"
#include "Services/Privacy/PlayerPrivacySettings.h"
#include "Services/Privacy/SafetyModerationService.h"
#include "Services/Privacy/TileReport.h"
#include "Services/Privacy/UnsafePhysicalZoneReport.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <string>

namespace tessavo {

class GameViewModel;
class LocalNotificationService;

// The player's privacy choices and safety tools, owned by the game view model: the stored settings, the
// moderation store and the spoof detector, the privacy sheet and the tile report sheet, the home-base relocation
// cooldown and the three local alerts. Main thread only.
class PrivacyPart : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The game view model's privacy part")

    Q_PROPERTY(QVariantMap settings READ qmlSettings NOTIFY settingsChanged)
    Q_PROPERTY(bool isShowingSettingsSheet READ isShowingSettingsSheet WRITE setIsShowingSettingsSheet
                   NOTIFY isShowingSettingsSheetChanged)
    // The hex whose report sheet is open, null while none is.
    Q_PROPERTY(QVariant reportingTileCoordinate READ qmlReportingTileCoordinate NOTIFY reportingTileCoordinateChanged)
    Q_PROPERTY(QVariant lastLocationValidationResult READ qmlLastLocationValidationResult
                   NOTIFY lastLocationValidationResultChanged)
    Q_PROPERTY(QObject* notificationService READ qmlNotificationService CONSTANT)

public:
    static constexpr const char* settingsDefaultsKey = "tessavo.privacy.settings.v1";

    // The view model runs the commands and owns the stored data; it outlives the part.
    PrivacyPart(GameViewModel& viewModel, LocalNotificationService& notifications, QObject* parent = nullptr);
    ~PrivacyPart() override;

    // The stored (else default) settings, a new moderation store and spoof detector.
    void installDefaults();
    // After a reset: the defaults again, as new objects, so screens bound to the old ones bind again.
    void resetToDefaults();

    const PlayerPrivacySettings& settings() const { return settings_; }
    // Publishes on a real change; not stored (the commands below store what they change).
    void setSettings(PlayerPrivacySettings value);
    SafetyModerationService& safetyService() const { return *safetyService_; }
    GPSSpoofDetector& spoofDetector() const { return *spoofDetector_; }
    LocalNotificationService& notificationService() const { return notifications_; }
    bool isShowingSettingsSheet() const { return isShowingSettingsSheet_; }
    void setIsShowingSettingsSheet(bool value);
    const std::optional<HexCoordinate>& reportingTileCoordinate() const { return reportingTileCoordinate_; }
    void setReportingTileCoordinate(const std::optional<HexCoordinate>& value);
    const std::optional<LocationValidationResult>& lastLocationValidationResult() const {
        return lastLocationValidationResult_;
    }
    void setLastLocationValidationResult(const std::optional<LocationValidationResult>& value);

    // ---- Names and broadcasts ----
    void setUsernamePrivacyMode(UsernamePrivacyMode mode);
    // By raw value; an unknown one does nothing.
    Q_INVOKABLE void setUsernamePrivacyMode(const QString& mode);
    Q_INVOKABLE void setDelayedStrideBroadcast(bool enabled);
    // "Unknown Sovereign" for a player the engine does not know.
    std::string effectiveDisplayName(const std::string& playerID) const;
    Q_INVOKABLE QString effectiveDisplayName(const QString& playerID) const;

    // ---- Home base ----
    Q_INVOKABLE bool canRelocateHomeBase() const;
    std::string formattedRemainingRelocationCooldown() const;
    Q_INVOKABLE QString formattedRemainingRelocationCooldownText() const;
    // True only when the engine moved the home base; only then does the cooldown start.
    bool relocateHomeBase(const HexCoordinate& to);
    Q_INVOKABLE void togglePrivacySafeHomeMode();

    // ---- Reports and blocking ----
    void presentTileReportSheet(const HexCoordinate& at) { setReportingTileCoordinate(at); }
    TileReport submitTileReport(const HexCoordinate& coordinate, TileReportReason reason, const std::string& details);
    UnsafePhysicalZoneReport flagUnsafePhysicalZone(const HexCoordinate& coordinate, const std::string& name,
                                                    PhysicalHazardType hazardType, HazardSeverity severity);
    void blockPlayer(const std::string& id);
    void unblockPlayer(const std::string& id);
    Q_INVOKABLE void blockPlayer(const QString& id) { blockPlayer(id.toStdString()); }
    Q_INVOKABLE void unblockPlayer(const QString& id) { unblockPlayer(id.toStdString()); }
    LocationValidationResult validateGPSLocation(const std::optional<LocationSample>& previous,
                                                 const LocationSample& current);

    // ---- Alerts ----
    void setNotificationPreference(GameNotificationCategory category, bool enabled);
    // By raw value; an unknown one does nothing.
    Q_INVOKABLE void setNotificationPreference(const QString& category, bool enabled);
    void triggerBorderContestAlert(const HexCoordinate& coordinate, const std::string& attackerFaction);
    void triggerTradeOfferAlert(const std::string& partnerFaction, const std::string& offerSummary);
    void triggerBankCapAlertIfNeeded();

signals:
    void settingsChanged();
    void safetyServiceChanged();
    void spoofDetectorChanged();
    void isShowingSettingsSheetChanged();
    void reportingTileCoordinateChanged();
    void lastLocationValidationResultChanged();

private:
    // The stored choices, else the defaults.
    PlayerPrivacySettings loadSettings();
    void saveSettings();
    // Changes, publishes and stores the settings.
    void changeSettings(const std::function<void(PlayerPrivacySettings&)>& change);
    QVariantMap qmlSettings() const;
    QVariant qmlReportingTileCoordinate() const;
    QVariant qmlLastLocationValidationResult() const;
    QObject* qmlNotificationService() const;

    GameViewModel& viewModel_;
    LocalNotificationService& notifications_;
    PlayerPrivacySettings settings_;
    std::unique_ptr<SafetyModerationService> safetyService_;
    std::unique_ptr<GPSSpoofDetector> spoofDetector_;
    bool isShowingSettingsSheet_ = false;
    std::optional<HexCoordinate> reportingTileCoordinate_;
    std::optional<LocationValidationResult> lastLocationValidationResult_;
};

} // namespace tessavo
