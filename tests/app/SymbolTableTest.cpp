/*
 * Checks that every symbol the app names can be drawn as an icon. Names are gathered from two
 * sides, by scanning the QML sources as text and by walking the tables of the C++ models and
 * settings, and looked up in the shared symbol table. The table's own entries are then held
 * against the code points listed by the installed icon font package and against the font itself.
 * The scanner and the reading of the table from JSON have tests of their own.
 */
#include <QDirIterator>
#include <QFile>
#include <QFontDatabase>
#include <QRawFont>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <set>

#include "Models/InboxItem.h"
#include "Models/Onboarding/OnboardingState.h"
#include "Models/Onboarding/Playstyle.h"
#include "Models/Onboarding/SafeOriginPicker.h"
#include "Models/ResourceType.h"
#include "Models/TacticalWeapons.h"
#include "Models/TerrainBiome.h"
#include "Models/TileBookmark.h"
#include "Services/AppThemeMode.h"
#include "Services/DesignSystem/SymbolTable.h"
#include "Views/Settings/SettingsRules.h"

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

// Symbol names in QML: the string literals of the value of every `symbol`, `systemImage`, `iconName` or
// `systemIcon` property set on a line (ternaries included), up to the end of that value.
std::set<QString> symbolNamesInQml(const QString& text) {
    // The word boundary and the colon keep longer property names that merely contain one of these
    // from matching. The second group takes the rest of the line, and the loop below finds where
    // the value ends.
    static const QRegularExpression assignment(
        QStringLiteral(R"(\b(symbol|systemImage|iconName|systemIcon)\s*:\s*(.*)$)"));
    std::set<QString> names;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const auto match = assignment.match(line);
        if (!match.hasMatch()) continue;
        const QString value = match.captured(2);
        QChar quote;
        QString literal;
        for (const QChar c : value) {
            // A null quote means outside a literal. Inside one, only the same quote character ends
            // it, so a semicolon, a brace or the other kind of quote counts as text there.
            if (!quote.isNull()) {
                if (c == quote) {
                    // An empty literal means no symbol and needs no entry.
                    if (!literal.isEmpty()) names.insert(literal);
                    literal.clear();
                    quote = QChar();
                } else {
                    literal.append(c);
                }
            } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                quote = c;
            } else if (c == QLatin1Char(';') || c == QLatin1Char('}')) {
                // Ends the value, so that a later property on the same line adds nothing: in the
                // ternary sample below, both branches are taken and the scan stops at the
                // semicolon before "Locate".
                break;
            }
        }
    }
    return names;
}

TEST(SymbolTable, TheScannerFindsSymbolsInAssignmentsAndTernaries) {
    // The samples cover both kinds of quote, a ternary with another property after it, an empty
    // default and a property that is not a symbol.
    const QString qml = QStringLiteral(
        "Icon { symbol: \"tree.fill\" }\n"
        "TessavoButton { systemImage: following ? 'location.fill' : \"location\"; text: \"Locate\" }\n"
        "property string systemImage: \"\"\n"
        "Text { text: \"not.a.symbol\" }\n");
    EXPECT_EQ(symbolNamesInQml(qml), (std::set<QString>{"tree.fill", "location.fill", "location"}));
}

TEST(SymbolTable, EverySymbolTheQmlNamesHasAnEntry) {
    const SymbolTable& table = SymbolTable::shared();
    // Guards against a table that failed to load, which would otherwise report every name as
    // missing.
    ASSERT_GT(table.symbols().size(), 100);
    // Iterating over a directory that does not exist yields nothing, so without this count a wrong
    // path would pass unnoticed.
    int files = 0;
    QDirIterator it(QStringLiteral(TESSAVO_APP_SOURCE_DIR "/Views"), {QStringLiteral("*.qml")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        ++files;
        for (const QString& name : symbolNamesInQml(QString::fromUtf8(file.readAll())))
            EXPECT_TRUE(table.contains(name)) << name.toStdString() << " in " << path.toStdString();
    }
    EXPECT_GT(files, 0);
}

TEST(SymbolTable, EverySymbolOfTheTablesTheScreensShowHasAnEntry) {
    // Collected as strings first, so one loop at the end checks them all and names each one that
    // is missing.
    std::vector<std::string> names;
    for (auto mode : allCases<AppThemeMode>()) names.emplace_back(iconName(mode));
    for (auto biome : allCases<TerrainBiome>()) names.emplace_back(symbolName(biome));
    for (auto type : allCases<ResourceType>()) names.emplace_back(symbolName(type));
    for (auto severity : allCases<InboxSeverity>()) names.emplace_back(symbolName(severity));
    for (auto tag : allCases<TileBookmarkTag>()) names.emplace_back(systemImage(tag));
    for (auto variant : allCases<HivePulseVariant>()) names.emplace_back(systemImage(variant));
    for (auto kind : allCases<RangedAttackKind>()) names.emplace_back(systemImage(kind));
    for (auto step : allTutorialSteps()) names.emplace_back(systemIcon(step));
    for (auto style : allCases<Playstyle>()) {
        names.emplace_back(systemIcon(style));
        for (const auto& perk : masteryPerks(style)) names.emplace_back(perk.systemIcon);
    }
    for (const auto& option : SafeOriginPicker::generateOptions(HexCoordinate{3, -2}, std::nullopt, HexGridScalePreset::canonical))
        names.emplace_back(option.iconName);
    for (const auto& card : settings::cardOrder(true)) names.push_back(card.symbol);
    for (const auto& tool : settings::developerToolRows(0)) names.push_back(tool.symbol);
    // Both states are asked for, since each may show its own symbol.
    for (bool muted : {false, true}) names.emplace_back(settings::muteSymbol(muted));
    for (const auto& name : names) EXPECT_TRUE(SymbolTable::shared().contains(QString::fromStdString(name))) << name;
}

TEST(SymbolTable, EntriesNameRealGlyphsOfTheIconFont) {
    // The font package lists each icon's code point; every entry must agree with it and the font must draw it.
    QFile codepoints(QStringLiteral("/usr/share/fonts-material-design-icons-iconfont/scss/_variables.scss"));
    // The package is a matter of the machine, not of the code, so its absence skips the test
    // instead of failing it.
    if (!codepoints.open(QIODevice::ReadOnly)) GTEST_SKIP() << "fonts-material-design-icons-iconfont is not installed";
    std::map<QString, uint> fontNames;
    // Takes a quoted name and its hexadecimal code point. The raw string needs its own delimiter
    // because the pattern contains a closing bracket followed by a quote, which would end a plain
    // one.
    static const QRegularExpression line(QStringLiteral(R"re("([a-z0-9_]+)":\s*([0-9a-f]+))re"));
    for (auto it = line.globalMatch(QString::fromUtf8(codepoints.readAll())); it.hasNext();) {
        const auto match = it.next();
        fontNames.emplace(match.captured(1), match.captured(2).toUInt(nullptr, 16));
    }
    // If the list changed its format, the pattern would match little or nothing; this stops the
    // test before every entry fails for that reason.
    ASSERT_GT(fontNames.size(), 1000u);

    // Opened straight from the file, so the answer on supported characters comes from this font
    // and not from a fallback.
    const QRawFont font(
        QStringLiteral("/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf"), 24);
    ASSERT_TRUE(font.isValid());
    const SymbolTable& table = SymbolTable::shared();
    for (const QString& symbol : table.symbols()) {
        const auto entry = table.entry(symbol);
        ASSERT_TRUE(entry);
        const auto named = fontNames.find(entry->iconName);
        // Must stop the test, as the next line reads through the iterator.
        ASSERT_NE(named, fontNames.end()) << symbol.toStdString() << " -> " << entry->iconName.toStdString();
        EXPECT_EQ(named->second, entry->codePoint) << symbol.toStdString();
        EXPECT_TRUE(font.supportsCharacter(entry->codePoint)) << symbol.toStdString();
        EXPECT_EQ(table.glyph(symbol), QString::fromUcs4(&entry->codePoint, 1));
    }
    EXPECT_TRUE(table.glyph(QStringLiteral("no.such.symbol")).isEmpty());

    SymbolTable::ensureIconFontLoaded();
    EXPECT_TRUE(QFontDatabase::families().contains(SymbolTable::iconFontFamily()));
}

TEST(SymbolTable, ReadingLeavesOutEntriesThatDoNotParse) {
    // One good entry among a list that is too short, a code point that is not hexadecimal and one
    // of zero. Each bad entry is dropped alone and the good one stays.
    const auto table = SymbolTable::fromJson(
        R"({"tree.fill": ["park", "ea43"], "bad.size": ["x"], "bad.point": ["x", "zz"], "zero": ["x", "0"]})");
    EXPECT_EQ(table.symbols(), QStringList{"tree.fill"});
    EXPECT_EQ(table.entry("tree.fill")->codePoint, U'\uea43');
    // Text that is not JSON at all gives an empty table.
    EXPECT_TRUE(SymbolTable::fromJson("not json").symbols().isEmpty());
}

} // namespace TESSAVO_FILE_LOCAL
} // namespace tessavo
