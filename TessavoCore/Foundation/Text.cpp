/*
 * Decodes UTF-8 into ICU strings or code points, applies Unicode rules there and encodes the
 * result back. Grapheme counting and prefixing share one boundary walker, while trimming works on
 * code points so that the category tests see whole characters. No state is kept between calls.
 * Offsets inside an ICU string are UTF-16 units, so they must not be applied to the UTF-8 input.
 */
#include "Foundation/Text.h"

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>

#include <memory>

namespace tessavo::text {

namespace {

icu::UnicodeString fromUTF8(std::string_view utf8) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
}

std::string asUTF8(const icu::UnicodeString& s) {
    std::string out;
    s.toUTF8String(out);
    return out;
}

// Calls f with the end offset (in UTF-16 units) of each grapheme cluster; stops when f returns false.
template <typename F>
void forEachGraphemeEnd(const icu::UnicodeString& s, F&& f) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !it) {
        // Without break rules, fall back to code points.
        for (int32_t i = 0; i < s.length(); i = s.moveIndex32(i, 1))
            if (!f(s.moveIndex32(i, 1))) return;
        return;
    }
    // The iterator refers to s rather than owning it, so s must stay alive and unchanged until the
    // walk ends.
    it->setText(s);
    it->first();
    // The offset 0 from first() is skipped because it ends no cluster. For "e", a combining acute
    // and "x", f receives 2 and then 3.
    for (int32_t end = it->next(); end != icu::BreakIterator::DONE; end = it->next())
        if (!f(end)) return;
}

int8_t category(char32_t c) { return u_charType(static_cast<UChar32>(c)); }

} // namespace

std::u32string toUTF32(std::string_view utf8) {
    const auto s = fromUTF8(utf8);
    std::u32string out;
    // The UTF-16 length is an upper bound: a code point outside the basic plane takes two units
    // but gives one element.
    out.reserve(static_cast<std::size_t>(s.length()));
    for (int32_t i = 0; i < s.length(); i = s.moveIndex32(i, 1)) out.push_back(static_cast<char32_t>(s.char32At(i)));
    return out;
}

std::string toUTF8(std::u32string_view codePoints) {
    icu::UnicodeString s;
    for (char32_t c : codePoints) s.append(static_cast<UChar32>(c));
    return asUTF8(s);
}

std::string toUTF8(char32_t codePoint) { return toUTF8(std::u32string_view(&codePoint, 1)); }

std::size_t graphemeCount(std::string_view utf8) {
    if (utf8.empty()) return 0;
    // In ASCII every character stands alone but a CR before an LF: counted without the break iterator,
    // which colour codes and short labels (read on every refresh) would otherwise pay for.
    bool ascii = true;
    std::size_t pairs = 0;
    for (std::size_t i = 0; i < utf8.size() && ascii; ++i) {
        ascii = static_cast<unsigned char>(utf8[i]) < 0x80;
        // A CR LF pair is one cluster, so "a\r\nb" has 4 bytes, 1 pair and a count of 3. If a
        // later byte is not ASCII, this tally is dropped and the whole text is counted again
        // below.
        if (utf8[i] == '\n' && i > 0 && utf8[i - 1] == '\r') ++pairs;
    }
    if (ascii) return utf8.size() - pairs;
    std::size_t count = 0;
    forEachGraphemeEnd(fromUTF8(utf8), [&](int32_t) {
        ++count;
        return true;
    });
    return count;
}

std::string graphemePrefix(std::string_view utf8, std::size_t count) {
    // Needed before the walk: seen is already 1 at its first test, so a count of 0 would match
    // nothing and return the whole text.
    if (count == 0) return {};
    const auto s = fromUTF8(utf8);
    std::size_t seen = 0;
    // Stays at the full length when the text has fewer than count clusters.
    int32_t cut = s.length();
    forEachGraphemeEnd(s, [&](int32_t end) {
        if (++seen == count) {
            cut = end;
            return false;
        }
        return true;
    });
    return asUTF8(icu::UnicodeString(s, 0, cut));
}

bool isWhitespaceOrNewline(char32_t c) {
    // These are control characters (category Cc), which the separator categories below do not
    // cover.
    if ((c >= 0x09 && c <= 0x0D) || c == 0x85) return true;
    const auto t = category(c);
    return t == U_SPACE_SEPARATOR || t == U_LINE_SEPARATOR || t == U_PARAGRAPH_SEPARATOR;
}

std::string trimWhitespaceAndNewlines(std::string_view utf8) {
    const auto cps = toUTF32(utf8);
    std::size_t begin = 0;
    std::size_t end = cps.size();
    while (begin < end && isWhitespaceOrNewline(cps[begin])) ++begin;
    while (end > begin && isWhitespaceOrNewline(cps[end - 1])) --end;
    if (begin == 0 && end == cps.size()) {
        // Nothing to trim: keep the bytes as given (no re-encoding).
        return std::string(utf8);
    }
    // Trimmed text is encoded anew, so an invalid sequence inside it comes out as U+FFFD, unlike
    // in the untrimmed case.
    return toUTF8(std::u32string_view(cps).substr(begin, end - begin));
}

std::string uppercased(std::string_view utf8) {
    auto s = fromUTF8(utf8);
    // The root locale keeps the result independent of the user's language; under Turkish rules "i"
    // would become a dotted capital.
    s.toUpper(icu::Locale::getRoot());
    return asUTF8(s);
}

std::string lowercased(std::string_view utf8) {
    auto s = fromUTF8(utf8);
    s.toLower(icu::Locale::getRoot());
    return asUTF8(s);
}

std::string caseFolded(std::string_view utf8) {
    auto s = fromUTF8(utf8);
    s.foldCase(U_FOLD_CASE_DEFAULT);
    return asUTF8(s);
}

// Folding can change the length, so "Straße" equals "STRASSE" as both fold to "strasse". Nothing
// is normalised: a precomposed "é" differs from "e" with a combining accent.
bool caseInsensitiveEquals(std::string_view a, std::string_view b) { return caseFolded(a) == caseFolded(b); }

bool isLetter(char32_t c) { return (U_GET_GC_MASK(static_cast<UChar32>(c)) & U_GC_L_MASK) != 0; }
bool isMark(char32_t c) { return (U_GET_GC_MASK(static_cast<UChar32>(c)) & U_GC_M_MASK) != 0; }
// Narrower than isNumber: "½" and Roman numeral signs are numbers but not decimal digits.
bool isDecimalDigit(char32_t c) { return category(c) == U_DECIMAL_DIGIT_NUMBER; }
bool isNumber(char32_t c) { return (U_GET_GC_MASK(static_cast<UChar32>(c)) & U_GC_N_MASK) != 0; }
bool isAlphanumeric(char32_t c) { return isLetter(c) || isMark(c) || isNumber(c); }
bool isPunctuation(char32_t c) { return (U_GET_GC_MASK(static_cast<UChar32>(c)) & U_GC_P_MASK) != 0; }
bool isSymbol(char32_t c) { return (U_GET_GC_MASK(static_cast<UChar32>(c)) & U_GC_S_MASK) != 0; }

} // namespace tessavo::text
