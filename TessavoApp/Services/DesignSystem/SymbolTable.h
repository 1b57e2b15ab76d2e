#pragma once

#include <QHash>
#include <QString>

#include <optional>

namespace tessavo {

// The screens name their icons by the original platform's symbol names ("tree.fill"). One table maps each name
// to an icon of the Material Icons font (Debian's fonts-material-design-icons-iconfont) and its code point:
// Resources/SymbolTable.json, an object of "symbol": ["material_icon_name", "hex code point"].
class SymbolTable {
public:
    struct Entry {
        QString iconName;
        char32_t codePoint = 0;
    };

    static const SymbolTable& shared();
    // Reads a table in the resource's format; entries that do not parse are left out.
    static SymbolTable fromJson(const QByteArray& json);

    std::optional<Entry> entry(const QString& symbol) const;
    bool contains(const QString& symbol) const { return entries_.contains(symbol); }
    // The text that draws the symbol in the icon font; empty for an unknown symbol.
    QString glyph(const QString& symbol) const;
    QStringList symbols() const;

    static QString iconFontFamily();
    // Makes sure the icon font can be drawn: registers the installed font file with the application when
    // the platform's font database does not list it (the offscreen platform, for one).
    static void ensureIconFontLoaded();

private:
    QHash<QString, Entry> entries_;
};

} // namespace tessavo
