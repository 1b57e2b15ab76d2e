#include "Views/Hub/RegionDashboardPresenter.h"

#include "Models/FactionColorPreset.h"
#include "Models/RegionalImprovement.h"
#include "Models/TileBookmark.h"
#include "ViewModels/GameFeedback.h"
#include "ViewModels/CameraPart.h"
#include "ViewModels/InboxPart.h"
#include "ViewModels/PrivacyPart.h"
#include "ViewModels/SyncStatusPart.h"
#include "ViewModels/KeyedListModel.h"

#include <QGuiApplication>
#include <QStyleHints>

namespace tessavo {

namespace {

using namespace worldhub;

QString qs(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

double multiTapGapSeconds() {
    const auto* hints = QGuiApplication::styleHints();
    return (hints ? hints->mouseDoubleClickInterval() : 400) / 1000.0;
}

QVariantMap tabEntry(const QString& id, const QString& title, const QString& symbol, const QString& badge,
                     const QString& badgeColor, bool selected) {
    return {{"id", id}, {"title", title}, {"symbol", symbol}, {"badge", badge}, {"badgeColor", badgeColor},
            {"selected", selected}};
}

} // namespace

RegionDashboardPresenter::RegionDashboardPresenter(QObject* parent)
    : QObject(parent),
      footerTaps_(developerUnlockTapCount, multiTapGapSeconds()),
      feedModel_(new KeyedListModel({"id", "message", "meta", "hasCoordinate"}, this)),
      playerModel_(new KeyedListModel({"player"}, this)) {}

void RegionDashboardPresenter::setSource(QObject* source) {
    if (source_.assign(source)) rewire();
}

void RegionDashboardPresenter::rewire() {
    settled_.forget();
    settled_.follow(source_.object());
    ChangeLinks links;
    if (source_) {
        links = source_->followRegionDashboard(&settled_, [this] { settled_.request(); });
        // The rows outlive a source that goes first: empty them as its reads would be.
        links.push_back(connect(source_.object(), &QObject::destroyed, this, [this] {
            refreshFeedRows();
            refreshPlayerRows();
        }));
    }
    settled_.keep(std::move(links));
    settled_.listen(syncStatus_.data(), &SyncStatusPart::presenceRevisionChanged);
    settled_.listen(inbox_.data(), &InboxPart::unreadInboxCountChanged);
    emit inputsChanged();
    tell();
}

void RegionDashboardPresenter::tell() {
    // The rows first, so that they are current when the view re-reads the rest.
    refreshFeedRows();
    refreshPlayerRows();
    told_.tell();
}

void RegionDashboardPresenter::tellDialogs(const DeveloperResetDialogs& before) {
    if (before.isShowing(DeveloperReset::clearPlayerData) != dialogs_.isShowing(DeveloperReset::clearPlayerData))
        emit showingClearPlayerConfirmationChanged();
    if (before.isShowing(DeveloperReset::resetServer) != dialogs_.isShowing(DeveloperReset::resetServer))
        emit showingResetServerConfirmationChanged();
}

// ---- Sections and tabs --------------------------------------------------------------------------------------

QString RegionDashboardPresenter::activeHubSection() const { return qs(rawValue(activeHubSection_)); }

QVariantList RegionDashboardPresenter::sections() const {
    QVariantList list;
    if (!source_) return list;
    for (const auto section : allCases<WorldHubSection>()) {
        QString badge;
        QString badgeColor;
        if (section == WorldHubSection::world) {
            badge = QString::number(source_->onlinePlayersCount());
            badgeColor = QStringLiteral("strideEmerald");
        } else if (section == WorldHubSection::inbox) {
            if (const auto text = inboxSectionBadge(inbox_ ? inbox_->unreadInboxCount() : 0)) badge = qs(*text);
            badgeColor = QStringLiteral("hostileCrimson");
        }
        const QString id = qs(rawValue(section));
        list.append(tabEntry(id, id, qs(systemImage(section)), badge, badgeColor, section == activeHubSection_));
    }
    return list;
}

QString RegionDashboardPresenter::selectedTab() const {
    return source_ ? qs(rawValue(source_->selectedDashboardTab())) : QString();
}

QVariantList RegionDashboardPresenter::tabs() const {
    QVariantList list;
    if (!source_) return list;
    for (const auto tab : allCases<RegionDashboardTab>()) {
        const QString badge =
            tab == RegionDashboardTab::players ? QString::number(source_->onlinePlayersCount()) : QString();
        list.append(tabEntry(qs(rawValue(tab)), qs(title(tab)), qs(systemImage(tab)), badge,
                             QStringLiteral("strideEmerald"), tab == source_->selectedDashboardTab()));
    }
    return list;
}

void RegionDashboardPresenter::appeared() {
    if (source_) source_->refreshShardFeed(true);
}

void RegionDashboardPresenter::selectSection(const QString& section) {
    if (!source_) return;
    const auto chosen = fromRawValue<WorldHubSection>(section.toStdString());
    if (chosen && *chosen != activeHubSection_) {
        activeHubSection_ = *chosen;
        emit activeHubSectionChanged();
        told_.tell();
    }
    genericHaptic();
}

void RegionDashboardPresenter::selectTab(const QString& tab) {
    if (!source_) return;
    const auto chosen = fromRawValue<RegionDashboardTab>(tab.toStdString());
    if (!chosen) return;
    source_->setSelectedDashboardTab(*chosen);
    if (*chosen == RegionDashboardTab::shardFeed) source_->refreshShardFeed(true);
    genericHaptic();
}

void RegionDashboardPresenter::done() {
    if (!source_) return;
    genericHaptic();
    dismiss();
}

// Taps are timed on the source's clock, which tests hold still.
void RegionDashboardPresenter::tapVersionFooter() {
    if (source_) tapVersionFooter(source_->now().timeIntervalSinceReferenceDate);
}

void RegionDashboardPresenter::tapVersionFooter(double atSeconds) {
    if (source_ && footerTaps_.tap(atSeconds)) source_->unlockDeveloperMode();
}

// ---- Danger zone --------------------------------------------------------------------------------------------

void RegionDashboardPresenter::ask(DeveloperReset reset) {
    // The zone, and so its dialogs, exist only once developer mode is unlocked.
    if (!showsDangerZone()) return;
    const DeveloperResetDialogs before = dialogs_;
    dialogs_.ask(reset);
    tellDialogs(before);
}

void RegionDashboardPresenter::askClearPlayerData() { ask(DeveloperReset::clearPlayerData); }
void RegionDashboardPresenter::askResetServer() { ask(DeveloperReset::resetServer); }

void RegionDashboardPresenter::cancelDialogs() {
    const DeveloperResetDialogs before = dialogs_;
    dialogs_.cancel();
    tellDialogs(before);
}

void RegionDashboardPresenter::confirm(DeveloperReset reset) {
    const DeveloperResetDialogs before = dialogs_;
    if (!source_ || !dialogs_.confirm(reset, *source_.get())) return;
    tellDialogs(before);
    dismiss();
}

void RegionDashboardPresenter::confirmClearPlayerData() { confirm(DeveloperReset::clearPlayerData); }
void RegionDashboardPresenter::confirmResetServer() { confirm(DeveloperReset::resetServer); }

// ---- My Region ----------------------------------------------------------------------------------------------

QVariantMap RegionDashboardPresenter::economy() const {
    if (!source_) return {};
    const PlayerState player = source_->localPlayer();
    return {{"turnText", "Turn " + QString::number(source_->currentTurn())},
            {"playerName", qs(source_->effectivePlayerDisplayName())},
            {"ownedHexes", QString::number(source_->ownedTileCount(player.id))},
            {"reserveText", "⬡" + QString::number(player.hxBalance)},
            {"yieldText", "+" + QString::number(source_->turnIncome())},
            {"isPrivacySafe", player.isPrivacySafeHomeBase}};
}

QVariantList RegionDashboardPresenter::blueprints() const {
    QVariantList list;
    if (!source_) return list;
    for (const auto structure : allCases<RegionalImprovement>()) {
        const auto kind = category(structure);
        list.append(QVariantMap{
            {"id", qs(rawValue(structure))},
            {"category", qs(rawValue(kind))},
            {"categoryTint", kind == StructureCategory::economy ? "strideEmerald" : "hostileCrimson"},
            {"requirement", qs(requirementChipText(source_->buildMinimumTileHX(structure),
                                                   source_->buildStackCompressionCost(structure)))},
            {"description", qs(description(structure))}});
    }
    return list;
}

QVariantList RegionDashboardPresenter::bookmarks() const {
    QVariantList list;
    if (!source_) return list;
    for (const auto& bookmark : source_->sortedTileBookmarks()) {
        const QString name = qs(bookmark.name);
        list.append(QVariantMap{
            {"q", static_cast<int>(bookmark.coordinate.q)},
            {"r", static_cast<int>(bookmark.coordinate.r)},
            {"name", name},
            {"tagLabel", qs(rawValue(bookmark.tag))},
            {"emoji", qs(emoji(bookmark.tag))},
            {"tint", qs(tintHex(bookmark.tag))},
            {"location", qs(bookmarkLocationText(bookmark.coordinate, source_->tile(bookmark.coordinate).hx))},
            {"deleteName", "Delete " + name + " Bookmark"}});
    }
    return list;
}

QVariantList worldhub::swatchEntries(const std::vector<FactionColorPreset>& presets, const std::string& currentHex) {
    QVariantList list;
    for (const auto& preset : presets)
        list.append(QVariantMap{{"id", qs(preset.id)}, {"name", qs(preset.name)}, {"hex", qs(preset.hex)},
                                {"selected", isSwatchSelected(currentHex, preset.hex)}});
    return list;
}

QVariantList RegionDashboardPresenter::regionSwatches() const {
    if (!source_) return {};
    return swatchEntries(FactionColorPreset::curatedRegionColors(), source_->localFactionColorHex());
}

QVariantList RegionDashboardPresenter::avatarSwatches() const {
    if (!source_) return {};
    return swatchEntries(FactionColorPreset::curatedAvatarColorways(), source_->localAvatarColorHex());
}

bool RegionDashboardPresenter::matchRegionEnabled() const {
    return source_ && source_->localPlayer().avatarColorHex.has_value();
}

bool RegionDashboardPresenter::showsDangerZone() const { return source_ && source_->isDeveloperModeUnlocked(); }

// ---- Players and feed ---------------------------------------------------------------------------------------

QString RegionDashboardPresenter::onlineText() const {
    return source_ ? QString::number(source_->onlinePlayersCount()) + QStringLiteral(" Online") : QString();
}

QVariantList RegionDashboardPresenter::players() const {
    QVariantList list;
    if (!source_) return list;
    const Date now = source_->now();
    const std::string localColor = source_->localFactionColorHex();
    const std::string localID = source_->localPlayer().id;
    for (const auto& player : source_->dashboardPlayers()) {
        const bool isLocal = player.id == localID;
        const auto relation = source_->diplomaticRelation(player.id);
        const bool canJump = source_->canJumpToBase(player);
        const auto badge = relationBadge(relation);
        const auto base = baseChip(player.hasPlacedBase, canJump, player.homeBaseCoordinate);
        list.append(QVariantMap{
            {"id", qs(player.id)},
            {"name", qs(player.displayName)},
            {"isLocal", isLocal},
            {"dotColor", qs(dotColorHex(isLocal, localColor, relation, player.factionColorHex))},
            {"badgeText", isLocal ? QStringLiteral("YOU") : qs(badge.text)},
            {"badgeColor", isLocal ? QStringLiteral("electricCyanText") : qs(badge.colorHex)},
            {"isOnline", source_->isPlayerOnline(player, now)},
            {"tiles", QString::number(source_->ownedTileCount(player.id))},
            {"hx", "⬡" + QString::number(player.hxBalance)},
            {"trust", qs(trustChipValue(player.diplomacyKarma))},
            {"trustColor", qs(trustChipColorHex(player.diplomacyKarma))},
            {"baseTitle", qs(base.title)},
            {"baseWide", qs(base.wideValue)},
            {"baseStacked", qs(base.stackedValue)},
            {"baseTint", qs(base.tint)},
            {"canJump", canJump}});
    }
    return list;
}

void RegionDashboardPresenter::refreshPlayerRows() { playerModel_->applyEntries(players(), QStringLiteral("id")); }

QVariantList RegionDashboardPresenter::feedEvents() const {
    QVariantList list;
    const auto roles = feedModel_->roleNames();
    for (const auto& row : feedModel_->rows()) {
        QVariantMap entry;
        for (qsizetype i = 0; i < row.values.size(); ++i)
            entry.insert(QString::fromLatin1(roles.value(Qt::UserRole + static_cast<int>(i))), row.values[i]);
        list.append(entry);
    }
    return list;
}

void RegionDashboardPresenter::refreshFeedRows() {
    std::vector<KeyedListModel::Row> rows;
    if (!source_) {
        feedModel_->apply({});
        return;
    }
    const auto merged = source_->mergedShardFeed();
    const std::string ownID = source_->ownRemotePlayerID();
    const std::string localID = source_->localPlayer().id;
    for (std::size_t i = 0; i < merged.size() && i < shownFeedEventLimit; ++i) {
        const auto& event = merged[i];
        // The backend's lines name players by identity: the names the engine knows read better.
        std::vector<std::pair<std::string, std::string>> names;
        if (event.payload)
            for (const auto& [key, id] : *event.payload) {
                if (!key.ends_with("ID")) continue;
                if (auto name = source_->playerDisplayName(id == ownID ? localID : id))
                    names.emplace_back(id, std::move(*name));
            }
        const QString id = qs(event.id.uuidString());
        rows.push_back({id,
                        {id, qs(feedMessageWithNames(event.message, std::move(names))),
                         qs(feedMetaText(event.shardID, event.timestamp)), event.affectedCoordinate.has_value()}});
    }
    feedModel_->apply(std::move(rows));
}

QString RegionDashboardPresenter::versionText() const { return qs(versionFooterText()); }

// ---- Controls -----------------------------------------------------------------------------------------------

void RegionDashboardPresenter::refreshFeed() {
    if (source_) source_->refreshShardFeed(true);
}

void RegionDashboardPresenter::flyToPlayer(const QString& playerID) {
    if (!source_) return;
    source_->flyToPlayerBase(playerID);
    dismiss();
}

void RegionDashboardPresenter::flyToEvent(const QString& eventID) {
    if (!source_) return;
    source_->flyToShardEvent(eventID);
    dismiss();
}

void RegionDashboardPresenter::flyToBookmark(int q, int r) {
    if (!source_) return;
    if (const auto found = source_->bookmark(HexCoordinate{q, r}); found && camera_) camera_->flyToBookmark(*found);
    dismiss();
}

void RegionDashboardPresenter::deleteBookmark(int q, int r) {
    if (source_) source_->removeTileBookmark(HexCoordinate{q, r});
}

void RegionDashboardPresenter::chooseRegionColor(const QString& hex) {
    if (source_) source_->setCustomFactionColor(hex);
}

void RegionDashboardPresenter::chooseAvatarColor(const QString& hex) {
    if (source_ && !hex.isEmpty()) source_->setCustomAvatarColorway(std::optional<std::string>(hex.toStdString()));
}

void RegionDashboardPresenter::matchRegion() {
    if (matchRegionEnabled()) source_->setCustomAvatarColorway(std::optional<std::string>());
}

void RegionDashboardPresenter::togglePrivacySafe() {
    if (!source_ || !privacy_) return;
    privacy_->togglePrivacySafeHomeMode();
    // The switch shows the engine's flag, whatever the command did.
    tell();
}

void RegionDashboardPresenter::rename() {
    if (!source_) return;
    dismiss();
    source_->openDisplayNameEditor();
}

void RegionDashboardPresenter::dismiss() {
    if (source_) source_->setIsShowingRegionSheet(false);
}

void RegionDashboardPresenter::genericHaptic() { source_->feedback().perform(FeedbackCue::genericHaptic); }

} // namespace tessavo
