/*
 * Works out the texts, colours and choices the hub shows from plain values. Apart from the tap
 * counter, the functions keep nothing between calls, though the feed's time also depends on the
 * device's locale and time zone. Player colours are normalised by FactionColorPreset before they
 * are compared, and feed lines are scanned once to swap identities for names. MultiTapCounter
 * remembers earlier taps, so it needs them in time order.
 */
#include "Views/Hub/WorldHubRules.h"

#include "Models/AppVersion.h"
#include "Models/DiplomacyKarmaTier.h"
#include "Models/FactionColorPreset.h"
#include "Models/PlayerState.h"
#include "ViewModels/PlayerPresence.h"

#include <QDateTime>
#include <QLocale>

#include <algorithm>
#include <cctype>

namespace tessavo {

std::string_view systemImage(WorldHubSection section) {
    switch (section) {
    case WorldHubSection::world: return "globe";
    case WorldHubSection::diplomacy: return "flag.2.crossed.fill";
    case WorldHubSection::inbox: return "bell.fill";
    }
    // Reached only by a value outside the enumerators. With no default label, the compiler can
    // warn when a new section lacks a symbol.
    return "globe";
}

namespace worldhub {

std::optional<std::string> inboxSectionBadge(std::int64_t unreadCount) {
    if (unreadCount <= 0) return std::nullopt;
    // The template argument is needed because the count and the literal 99 may differ in type. A
    // count of 100 gives "99", without a plus sign.
    return std::to_string(std::min<std::int64_t>(unreadCount, 99));
}

bool isOnline(bool isLocal, const std::optional<Date>& lastSeenAt, Date now) {
    return presence::isOnline(isLocal, lastSeenAt, now);
}

std::string dotColorHex(bool isLocal, const std::string& localFactionColorHex, DiplomaticRelation relation,
                        const std::string& factionColorHex) {
    if (isLocal) return localFactionColorHex;
    // War outranks the faction's own colour, however usable that is.
    if (relation == DiplomaticRelation::hostile) return std::string(FactionColorPreset::reservedHostileCrimsonHex);
    const std::string normalized = FactionColorPreset::normalizeHex(factionColorHex);
    // Anyone not at war whose colour counts as reserved gets the fallback, so the dot cannot be
    // taken for an enemy's.
    if (normalized.size() == 7 && !FactionColorPreset::isReservedHostileColor(normalized)) return normalized;
    return std::string(FactionColorPreset::fallbackHex);
}

RelationBadge relationBadge(DiplomaticRelation relation) {
    switch (relation) {
    case DiplomaticRelation::neutral: return {"⚖️ Neutral", "#F96934"};
    case DiplomaticRelation::hostile: return {"⚔️ At War", "#E63946"};
    case DiplomaticRelation::pact:
    // These two relations share a badge; a coalition ally has the same text and differs in colour
    // alone.
    case DiplomaticRelation::tradePartner: return {"🛡️ Ally", "#2EC4B6"};
    case DiplomaticRelation::coalitionAlly: return {"🛡️ Ally", "#00E5FF"};
    }
    return {"⚖️ Neutral", "#F96934"};
}

std::string trustChipValue(std::int64_t karma) {
    return std::string(badgeEmoji(karmaTier(karma))) + std::to_string(karma);
}

std::string trustChipColorHex(std::int64_t karma) { return std::string(colorHex(karmaTier(karma))); }

BaseChip baseChip(bool hasPlacedBase, bool canJump, const HexCoordinate& home) {
    // Tested before canJump, so home is not read while no base stands.
    if (!hasPlacedBase) return {"", "Unplaced", "Unplaced", "textMuted"};
    if (canJump) {
        std::string at = "(";
        at += std::to_string(home.q);
        at += ',';
        at += std::to_string(home.r);
        at += ')';
        return {"Base", at, at, "textSecondary"};
    }
    // The coordinates are held back here, and this is the one case where the two values differ.
    return {"", "Unexplored Fog", "Fogged", "textMuted"};
}

std::string requirementChipText(std::int64_t minimumTileHX, std::int64_t compressionCost) {
    return "Needs " + std::to_string(minimumTileHX) + " HX (-" + std::to_string(compressionCost) + " Stack)";
}

bool isSwatchSelected(const std::string& currentHex, const std::string& presetHex) {
    // Only the current colour is normalised, so presetHex must already have the form normalizeHex
    // returns.
    return FactionColorPreset::normalizeHex(currentHex) == presetHex;
}

std::string bookmarkLocationText(const HexCoordinate& at, std::int64_t hx) {
    return "• Hex (" + std::to_string(at.q) + ", " + std::to_string(at.r) + ") • ⬡" + std::to_string(hx);
}

std::string feedMetaText(const HexShardID& shard, Date timestamp) {
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(
        static_cast<qint64>(timestamp.timeIntervalSince1970() * 1000.0), Qt::LocalTime);
    // The locale's time of day, with seconds even where its short form has none.
    const QLocale locale;
    QString format = locale.timeFormat(QLocale::ShortFormat);
    // "HH:mm" becomes "HH:mm:ss"; a format that already has seconds is left alone.
    if (!format.contains(QLatin1Char('s'))) format.replace(QStringLiteral("mm"), QStringLiteral("mm:ss"));
    return shard.description() + " • " + locale.toString(local.time(), format).toStdString();
}

std::string feedMessageWithNames(std::string message, std::vector<std::pair<std::string, std::string>> names) {
    // An empty identity could match without moving `at` and loop forever; an empty name would
    // delete the identity from the line.
    std::erase_if(names, [](const auto& entry) { return entry.first.empty() || entry.second.empty(); });
    // With "ai" and "ai:2", the shorter would otherwise match first in "ai:2 moved", as ':' ends a
    // token. The stable sort lets the first of two equal identities win.
    std::stable_sort(names.begin(), names.end(),
                     [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    const auto isIdentityChar = [](char c) {
        // The cast matters because std::isalnum is undefined for negative values, which UTF-8
        // bytes can be.
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
    };
    std::string out;
    out.reserve(message.size());
    std::size_t at = 0;
    while (at < message.size()) {
        const bool startsToken = at == 0 || !isIdentityChar(message[at - 1]);
        bool replaced = false;
        if (startsToken) {
            for (const auto& [id, name] : names) {
                const std::size_t end = at + id.size();
                if (message.compare(at, id.size(), id) != 0) continue;
                if (end < message.size() && isIdentityChar(message[end])) continue;
                // Names go to a separate buffer and are not scanned again, so an identity inside a
                // name stays as it is.
                out += name;
                at = end;
                replaced = true;
                break;
            }
        }
        if (!replaced) out += message[at++];
    }
    return out;
}

std::string versionFooterText() { return "Tessavo " + std::string(AppVersion::fullDisplayWithTimestamp); }

bool MultiTapCounter::tap(double atSeconds) {
    // After too long a gap this tap counts as the first of a new run; a gap of exactly the maximum
    // still continues the old one.
    if (lastTap_ && atSeconds - *lastTap_ > maximumGap_) count_ = 0;
    lastTap_ = atSeconds;
    if (++count_ < required_) return false;
    count_ = 0;
    lastTap_.reset();
    return true;
}

} // namespace worldhub

} // namespace tessavo
