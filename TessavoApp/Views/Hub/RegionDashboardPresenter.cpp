#include "Views/Hub/RegionDashboardPresenter.h"

#include "Models/FactionColorPreset.h"
#include "Models/RegionalImprovement.h"
#include "Models/TileBookmark.h"
#include "ViewModels/GameFeedback.h"
#include "ViewModels/GameViewModel.h"
#include "ViewModels/KeyedListModel.h"
#include "ViewModels/ViewModelShared.h"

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
      playerModel_(new KeyedListModel({"player"}, this)) {
    // Connected first, so that the rows are current when the view re-reads the rest.
    connect(this, &RegionDashboardPresenter::changed, this, &RegionDashboardPresenter::refreshFeedRows);
    connect(this, &RegionDashboardPresenter::changed, this, &RegionDashboardPresenter::refreshPlayerRows);
}

void RegionDashboardPresenter::setViewModel(GameViewModel* viewModel) {
    if (viewModel_ == viewModel) return;
    if (viewModel_) {
        disconnect(viewModel_, nullptr, this, nullptr);
        disconnect(&viewModel_->syncStatus(), nullptr, this, nullptr);
        disconnect(&viewModel_->inbox(), nullptr, this, nullptr);
    }
    viewModel_ = viewModel;
    if (viewModel_) {
        for (auto signal : {&GameViewModel::stateVersionChanged, &GameViewModel::localPlayerChanged,
                            &GameViewModel::selectedDashboardTabChanged,
                            &GameViewModel::isDeveloperModeUnlockedChanged, &GameViewModel::remoteShardFeedChanged,
                            &GameViewModel::bookmarksChanged,
                            &GameViewModel::chosenPlayerDisplayNameChanged, &GameViewModel::displayNamesChanged,
                            &GameViewModel::isPlacingHomeBaseChanged})
            connect(viewModel_, signal, this, &RegionDashboardPresenter::changed);
        connect(&viewModel_->syncStatus(), &SyncStatusPart::presenceRevisionChanged, this,
                &RegionDashboardPresenter::changed);
        connect(&viewModel_->inbox(), &InboxPart::unreadInboxCountChanged, this, &RegionDashboardPresenter::changed);
        connect(viewModel_, &QObject::destroyed, this, &RegionDashboardPresenter::refreshFeedRows);
        connect(viewModel_, &QObject::destroyed, this, &RegionDashboardPresenter::refreshPlayerRows);
    }
    emit viewModelChanged();
    emit changed();
}

// ---- Sections and tabs --------------------------------------------------------------------------------------

QString RegionDashboardPresenter::activeHubSection() const { return qs(rawValue(activeHubSection_)); }

QVariantList RegionDashboardPresenter::sections() const {
    QVariantList list;
    if (!viewModel_) return list;
    for (const auto section : allCases<WorldHubSection>()) {
        QString badge;
        QString badgeColor;
        if (section == WorldHubSection::world) {
            badge = QString::number(viewModel_->onlinePlayersCount());
            badgeColor = QStringLiteral("strideEmerald");
        } else if (section == WorldHubSection::inbox) {
            if (const auto text = inboxSectionBadge(viewModel_->inbox().unreadInboxCount())) badge = qs(*text);
            badgeColor = QStringLiteral("hostileCrimson");
        }
        const QString id = qs(rawValue(section));
        list.append(tabEntry(id, id, qs(systemImage(section)), badge, badgeColor, section == activeHubSection_));
    }
    return list;
}

QString RegionDashboardPresenter::selectedTab() const {
    return viewModel_ ? qs(rawValue(viewModel_->selectedDashboardTab())) : QString();
}

QVariantList RegionDashboardPresenter::tabs() const {
    QVariantList list;
    if (!viewModel_) return list;
    for (const auto tab : allCases<RegionDashboardTab>()) {
        const QString badge =
            tab == RegionDashboardTab::players ? QString::number(viewModel_->onlinePlayersCount()) : QString();
        list.append(tabEntry(qs(rawValue(tab)), qs(title(tab)), qs(systemImage(tab)), badge,
                             QStringLiteral("strideEmerald"), tab == viewModel_->selectedDashboardTab()));
    }
    return list;
}

void RegionDashboardPresenter::appeared() {
    if (viewModel_) viewModel_->refreshShardFeed(true);
}

void RegionDashboardPresenter::selectSection(const QString& section) {
    if (!viewModel_) return;
    if (const auto chosen = fromRawValue<WorldHubSection>(section.toStdString())) activeHubSection_ = *chosen;
    emit changed();
    genericHaptic();
}

void RegionDashboardPresenter::selectTab(const QString& tab) {
    if (!viewModel_) return;
    const auto chosen = fromRawValue<RegionDashboardTab>(tab.toStdString());
    if (!chosen) return;
    viewModel_->setSelectedDashboardTab(*chosen);
    if (*chosen == RegionDashboardTab::shardFeed) viewModel_->refreshShardFeed(true);
    genericHaptic();
}

void RegionDashboardPresenter::done() {
    if (!viewModel_) return;
    genericHaptic();
    dismiss();
}

// Taps are timed on the view model's clock, which tests hold still.
void RegionDashboardPresenter::tapVersionFooter() {
    if (viewModel_) tapVersionFooter(viewModel_->now().timeIntervalSinceReferenceDate);
}

void RegionDashboardPresenter::tapVersionFooter(double atSeconds) {
    if (viewModel_ && footerTaps_.tap(atSeconds)) viewModel_->unlockDeveloperMode();
}

// ---- Danger zone --------------------------------------------------------------------------------------------

void RegionDashboardPresenter::ask(DeveloperReset reset) {
    // The zone, and so its dialogs, exist only once developer mode is unlocked.
    if (!showsDangerZone()) return;
    dialogs_.ask(reset);
    emit changed();
}

void RegionDashboardPresenter::askClearPlayerData() { ask(DeveloperReset::clearPlayerData); }
void RegionDashboardPresenter::askResetServer() { ask(DeveloperReset::resetServer); }

void RegionDashboardPresenter::cancelDialogs() {
    dialogs_.cancel();
    emit changed();
}

void RegionDashboardPresenter::confirm(DeveloperReset reset) {
    if (!viewModel_ || !dialogs_.confirm(reset, *viewModel_)) return;
    emit changed();
    dismiss();
}

void RegionDashboardPresenter::confirmClearPlayerData() { confirm(DeveloperReset::clearPlayerData); }
void RegionDashboardPresenter::confirmResetServer() { confirm(DeveloperReset::resetServer); }

// ---- My Region ----------------------------------------------------------------------------------------------

QVariantMap RegionDashboardPresenter::economy() const {
    if (!viewModel_) return {};
    auto& engine = viewModel_->engine();
    const PlayerState player = viewModel_->localPlayer();
    return {{"turnText", "Turn " + QString::number(engine.currentTurn())},
            {"playerName", qs(viewModel_->effectivePlayerDisplayName())},
            {"ownedHexes", QString::number(engine.ownedTileCount(localID))},
            {"reserveText", "⬡" + QString::number(player.hxBalance)},
            {"yieldText", "+" + QString::number(engine.turnHXIncome(localID))},
            {"isPrivacySafe", player.isPrivacySafeHomeBase}};
}

QVariantList RegionDashboardPresenter::blueprints() const {
    QVariantList list;
    if (!viewModel_) return list;
    const auto& engine = viewModel_->engine();
    for (const auto structure : allCases<RegionalImprovement>()) {
        const auto kind = category(structure);
        list.append(QVariantMap{
            {"id", qs(rawValue(structure))},
            {"category", qs(rawValue(kind))},
            {"categoryTint", kind == StructureCategory::economy ? "strideEmerald" : "hostileCrimson"},
            {"requirement", qs(requirementChipText(engine.buildMinimumTileHX(structure, localID),
                                                   engine.buildStackCompressionCost(structure, localID)))},
            {"description", qs(description(structure))}});
    }
    return list;
}

QVariantList RegionDashboardPresenter::bookmarks() const {
    QVariantList list;
    if (!viewModel_) return list;
    auto& engine = viewModel_->engine();
    for (const auto& bookmark : engine.sortedTileBookmarks()) {
        const QString name = qs(bookmark.name);
        list.append(QVariantMap{
            {"q", static_cast<int>(bookmark.coordinate.q)},
            {"r", static_cast<int>(bookmark.coordinate.r)},
            {"name", name},
            {"tagLabel", qs(rawValue(bookmark.tag))},
            {"emoji", qs(emoji(bookmark.tag))},
            {"tint", qs(tintHex(bookmark.tag))},
            {"location", qs(bookmarkLocationText(bookmark.coordinate, engine.tile(bookmark.coordinate).hx))},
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
    if (!viewModel_) return {};
    return swatchEntries(FactionColorPreset::curatedRegionColors(), viewModel_->localFactionColorHex());
}

QVariantList RegionDashboardPresenter::avatarSwatches() const {
    if (!viewModel_) return {};
    return swatchEntries(FactionColorPreset::curatedAvatarColorways(), viewModel_->localAvatarColorHex());
}

bool RegionDashboardPresenter::matchRegionEnabled() const {
    return viewModel_ && viewModel_->localPlayer().avatarColorHex.has_value();
}

bool RegionDashboardPresenter::showsDangerZone() const { return viewModel_ && viewModel_->isDeveloperModeUnlocked(); }

// ---- Players and feed ---------------------------------------------------------------------------------------

QString RegionDashboardPresenter::onlineText() const {
    return viewModel_ ? QString::number(viewModel_->onlinePlayersCount()) + QStringLiteral(" Online") : QString();
}

QVariantList RegionDashboardPresenter::players() const {
    QVariantList list;
    if (!viewModel_) return list;
    const auto& engine = viewModel_->engine();
    const Date now = viewModel_->now();
    const std::string localColor = viewModel_->localFactionColorHex();
    for (const auto& player : viewModel_->dashboardPlayers()) {
        const bool isLocal = player.id == localID;
        const auto relation = engine.diplomaticRelation(player.id);
        const bool canJump = viewModel_->canJumpToBase(player);
        const auto badge = relationBadge(relation);
        const auto base = baseChip(player.hasPlacedBase, canJump, player.homeBaseCoordinate);
        list.append(QVariantMap{
            {"id", qs(player.id)},
            {"name", qs(player.displayName)},
            {"isLocal", isLocal},
            {"dotColor", qs(dotColorHex(isLocal, localColor, relation, player.factionColorHex))},
            {"badgeText", isLocal ? QStringLiteral("YOU") : qs(badge.text)},
            {"badgeColor", isLocal ? QStringLiteral("electricCyanText") : qs(badge.colorHex)},
            {"isOnline", viewModel_->isPlayerOnline(player, now)},
            {"tiles", QString::number(engine.ownedTileCount(player.id))},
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
    if (!viewModel_) {
        feedModel_->apply({});
        return;
    }
    const auto merged = viewModel_->mergedShardFeed();
    const std::string ownID = viewModel_->ownRemotePlayerID();
    const auto& players = viewModel_->engine().players();
    for (std::size_t i = 0; i < merged.size() && i < shownFeedEventLimit; ++i) {
        const auto& event = merged[i];
        // The backend's lines name players by identity: the names the engine knows read better.
        std::vector<std::pair<std::string, std::string>> names;
        if (event.payload)
            for (const auto& [key, id] : *event.payload) {
                if (!key.ends_with("ID")) continue;
                const auto found = players.find(id == ownID ? std::string(GameWorldEngine::localPlayerID) : id);
                if (found != players.end()) names.emplace_back(id, found->second.displayName);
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
    if (viewModel_) viewModel_->refreshShardFeed(true);
}

void RegionDashboardPresenter::flyToPlayer(const QString& playerID) {
    if (!viewModel_) return;
    viewModel_->flyToPlayerBase(playerID);
    dismiss();
}

void RegionDashboardPresenter::flyToEvent(const QString& eventID) {
    if (!viewModel_) return;
    viewModel_->flyToShardEvent(eventID);
    dismiss();
}

void RegionDashboardPresenter::flyToBookmark(int q, int r) {
    if (!viewModel_) return;
    if (const auto found = viewModel_->bookmark(HexCoordinate{q, r})) viewModel_->camera().flyToBookmark(*found);
    dismiss();
}

void RegionDashboardPresenter::deleteBookmark(int q, int r) {
    if (viewModel_) viewModel_->removeTileBookmark(HexCoordinate{q, r});
}

void RegionDashboardPresenter::chooseRegionColor(const QString& hex) {
    if (viewModel_) viewModel_->setCustomFactionColor(hex);
}

void RegionDashboardPresenter::chooseAvatarColor(const QString& hex) {
    if (viewModel_ && !hex.isEmpty()) viewModel_->setCustomAvatarColorway(std::optional<std::string>(hex.toStdString()));
}

void RegionDashboardPresenter::matchRegion() {
    if (matchRegionEnabled()) viewModel_->setCustomAvatarColorway(std::optional<std::string>());
}

void RegionDashboardPresenter::togglePrivacySafe() {
    if (!viewModel_) return;
    viewModel_->privacy().togglePrivacySafeHomeMode();
    // The switch shows the engine's flag, whatever the command did.
    emit changed();
}

void RegionDashboardPresenter::rename() {
    if (!viewModel_) return;
    dismiss();
    viewModel_->openDisplayNameEditor();
}

void RegionDashboardPresenter::dismiss() {
    if (viewModel_) viewModel_->setIsShowingRegionSheet(false);
}

void RegionDashboardPresenter::genericHaptic() { viewModel_->feedback().perform(FeedbackCue::genericHaptic); }

} // namespace tessavo
