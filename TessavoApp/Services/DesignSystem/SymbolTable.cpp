/*
 * Loads the icon table once from an embedded JSON resource and answers lookups from an in-memory
 * hash. Parsing fills the hash, a glyph is built from the entry that the lookup returns, and
 * nothing changes a table after that. Loading the font is a separate step: a glyph is only text
 * until the icon font is available.
 */
#include "Services/DesignSystem/SymbolTable.h"

#include <QFile>
#include <QFontDatabase>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tessavo {

namespace {

const QString tableResource = QStringLiteral(":/Tessavo/Resources/SymbolTable.json");
const QString installedIconFont =
    QStringLiteral("/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf");

} // namespace

const SymbolTable& SymbolTable::shared() {
    static const SymbolTable table = [] {
        QFile file(tableResource);
        if (!file.open(QIODevice::ReadOnly)) qWarning("Symbol table missing from the resources");
        // When the open fails, the read yields no bytes and the table ends up empty, so each
        // lookup reports an unknown symbol.
        return fromJson(file.readAll());
    }();
    return table;
}

SymbolTable SymbolTable::fromJson(const QByteArray& json) {
    SymbolTable table;
    const QJsonObject object = QJsonDocument::fromJson(json).object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QJsonArray pair = it.value().toArray();
        if (pair.size() != 2) continue;
        bool ok = false;
        const uint codePoint = pair.at(1).toString().toUInt(&ok, 16);
        // Keeps code points within 1 to 0x10FFFF, the Unicode limit; "e88a" parses to 59530 and is
        // kept.
        if (!ok || codePoint == 0 || codePoint > 0x10FFFF) continue;
        table.entries_.insert(it.key(), Entry{pair.at(0).toString(), static_cast<char32_t>(codePoint)});
    }
    return table;
}

std::optional<SymbolTable::Entry> SymbolTable::entry(const QString& symbol) const {
    const auto found = entries_.constFind(symbol);
    if (found == entries_.constEnd()) return std::nullopt;
    return *found;
}

QString SymbolTable::glyph(const QString& symbol) const {
    const auto found = entry(symbol);
    if (!found) return {};
    const char32_t codePoint = found->codePoint;
    return QString::fromUcs4(&codePoint, 1);
}

QStringList SymbolTable::symbols() const {
    QStringList names = entries_.keys();
    // QHash has no stable key order, so sorting makes the list repeatable.
    names.sort();
    return names;
}

QString SymbolTable::iconFontFamily() { return QStringLiteral("Material Icons"); }

void SymbolTable::ensureIconFontLoaded() {
    // Runs once per process, so a failed registration is not retried.
    static const bool loaded = [] {
        if (QFontDatabase::families().contains(iconFontFamily())) return true;
        return QFontDatabase::addApplicationFont(installedIconFont) >= 0;
    }();
    (void)loaded;
}

} // namespace tessavo
