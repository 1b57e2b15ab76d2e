#pragma once

// A fast reader for the plain JSON this program writes: the same events as the library's SAX parser, for
// text that needs none of its rarer cases. Anything else (surrogate escapes, malformed text, a byte order
// mark, numbers out of range) makes it give up, so the caller can read the text again with the library, which
// also words every error; whatever it accepts, the library accepts with the same values.

#include "Foundation/Json.h"

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace tessavo {

class PlainJsonScanner {
public:
    explicit PlainJsonScanner(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

    // True when the whole text was read and every event delivered; false when the scanner gave up (some
    // events may have been delivered by then). The handler's own return values are not consulted.
    template <typename Sax>
    bool scan(Sax& sax) {
        constexpr auto unknownSize = static_cast<std::size_t>(-1);
        std::vector<char> open;
        skipSpace();
        while (true) {
            // A value is expected here.
            if (p_ == end_) return false;
            // A handler may read some values straight from the text (it returns where the value ends).
            if constexpr (requires { sax.readValueText(p_, end_); }) {
                if (const char* after = sax.readValueText(p_, end_)) {
                    p_ = after;
                    goto afterValue;
                }
            }
            switch (*p_) {
            case '{':
                ++p_;
                sax.start_object(unknownSize);
                skipSpace();
                if (p_ != end_ && *p_ == '}') {
                    ++p_;
                    sax.end_object();
                    break;
                }
                open.push_back('{');
                if (!readKey(sax)) return false;
                continue;
            case '[':
                ++p_;
                sax.start_array(unknownSize);
                skipSpace();
                if (p_ != end_ && *p_ == ']') {
                    ++p_;
                    sax.end_array();
                    break;
                }
                open.push_back('[');
                continue;
            case '"':
                if (!readString(p_, end_, text_)) return false;
                sax.string(text_);
                break;
            case 't':
                if (!literal("true")) return false;
                sax.boolean(true);
                break;
            case 'f':
                if (!literal("false")) return false;
                sax.boolean(false);
                break;
            case 'n':
                if (!literal("null")) return false;
                sax.null();
                break;
            default:
                if (!readNumber(sax)) return false;
            }
        // Reached by goto only from handlers that read values themselves.
        afterValue: __attribute__((unused));
            // After a value: a separator, the end of containers, or the end of the text.
            skipSpace();
            while (true) {
                if (open.empty()) return p_ == end_;
                if (p_ == end_) return false;
                const char c = *p_;
                if (c == ',') {
                    ++p_;
                    skipSpace();
                    if (open.back() == '{' && !readKey(sax)) return false;
                    break;
                }
                if (c == '}' && open.back() == '{') {
                    sax.end_object();
                } else if (c == ']' && open.back() == '[') {
                    sax.end_array();
                } else {
                    return false;
                }
                ++p_;
                open.pop_back();
                skipSpace();
            }
        }
    }

    static int hexDigit(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    // One escape after the backslash; \u only outside the surrogate range.
    static bool readEscape(const char*& p, const char* end, std::string& out) {
        if (p == end) return false;
        const char c = *p++;
        switch (c) {
        case '"': out += '"'; return true;
        case '\\': out += '\\'; return true;
        case '/': out += '/'; return true;
        case 'b': out += '\b'; return true;
        case 'f': out += '\f'; return true;
        case 'n': out += '\n'; return true;
        case 'r': out += '\r'; return true;
        case 't': out += '\t'; return true;
        case 'u': break;
        default: return false;
        }
        if (end - p < 4) return false;
        unsigned code = 0;
        for (int i = 0; i < 4; ++i) {
            const int d = hexDigit(*p++);
            if (d < 0) return false;
            code = code * 16 + static_cast<unsigned>(d);
        }
        if (code >= 0xD800 && code <= 0xDFFF) return false;
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
        return true;
    }

    // A string at `p` (its opening quote) without control characters, in well-formed UTF-8; on success `p`
    // is past its closing quote.
    static bool readString(const char*& p, const char* end, std::string& out) {
        const char* start = ++p;
        out.clear();
        while (p != end) {
            const auto c = static_cast<unsigned char>(*p);
            if (c == '"') {
                out.append(start, p);
                ++p;
                return true;
            }
            if (c == '\\') {
                out.append(start, p);
                ++p;
                if (!readEscape(p, end, out)) return false;
                start = p;
                continue;
            }
            if (c < 0x20) return false;
            if (c < 0x80) {
                ++p;
                continue;
            }
            const std::size_t left = static_cast<std::size_t>(end - p);
            const auto at = [&](std::size_t i) { return static_cast<unsigned char>(p[i]); };
            std::size_t length = 0;
            if (c >= 0xC2 && c <= 0xDF) {
                length = 2;
            } else if (c >= 0xE0 && c <= 0xEF) {
                length = 3;
            } else if (c >= 0xF0 && c <= 0xF4) {
                length = 4;
            } else {
                return false;
            }
            if (left < length) return false;
            for (std::size_t i = 1; i < length; ++i)
                if (!continuation(at(i))) return false;
            // No overlong forms, no surrogates, nothing above U+10FFFF.
            if ((c == 0xE0 && at(1) < 0xA0) || (c == 0xED && at(1) > 0x9F) || (c == 0xF0 && at(1) < 0x90) ||
                (c == 0xF4 && at(1) > 0x8F))
                return false;
            p += length;
        }
        return false;
    }

    // The end of the number at `p` by JSON's grammar, or nullptr; `isInteger` when it has neither a fraction
    // nor an exponent.
    static const char* numberEnd(const char* p, const char* end, bool& isInteger) {
        const auto digit = [&] { return p != end && *p >= '0' && *p <= '9'; };
        isInteger = true;
        if (p != end && *p == '-') ++p;
        if (!digit()) return nullptr;
        if (*p == '0') {
            ++p;
        } else {
            while (digit()) ++p;
        }
        if (p != end && *p == '.') {
            isInteger = false;
            ++p;
            if (!digit()) return nullptr;
            while (digit()) ++p;
        }
        if (p != end && (*p == 'e' || *p == 'E')) {
            isInteger = false;
            ++p;
            if (p != end && (*p == '+' || *p == '-')) ++p;
            if (!digit()) return nullptr;
            while (digit()) ++p;
        }
        return p;
    }

    // The whole of [first, last) as an integer of type T; false when it does not fit.
    template <typename T>
    static bool readInteger(const char* first, const char* last, T& value) {
        const auto [ptr, ec] = std::from_chars(first, last, value);
        return ec == std::errc() && ptr == last;
    }

    // The whole of [first, last) as the nearest double, as the library reads it; false out of range.
    static bool readReal(const char* first, const char* last, double& value) {
        const auto [ptr, ec] = std::from_chars(first, last, value);
        return ec == std::errc() && ptr == last;
    }

private:
    void skipSpace() {
        while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
    }

    bool literal(std::string_view word) {
        if (static_cast<std::size_t>(end_ - p_) < word.size() || std::memcmp(p_, word.data(), word.size()) != 0)
            return false;
        p_ += word.size();
        return true;
    }

    template <typename Sax>
    bool readKey(Sax& sax) {
        if (p_ == end_ || *p_ != '"' || !readString(p_, end_, text_)) return false;
        skipSpace();
        if (p_ == end_ || *p_ != ':') return false;
        ++p_;
        skipSpace();
        sax.key(text_);
        return true;
    }

    static bool continuation(unsigned char c) { return c >= 0x80 && c <= 0xBF; }

    // JSON's number grammar; integers as the library types them (unsigned unless negative).
    template <typename Sax>
    bool readNumber(Sax& sax) {
        const char* start = p_;
        bool isInteger = true;
        const char* after = numberEnd(p_, end_, isInteger);
        if (!after) return false;
        p_ = after;
        if (isInteger) {
            if (*start == '-') {
                std::int64_t value = 0;
                if (!readInteger(start, after, value)) return false;
                sax.number_integer(value);
            } else {
                std::uint64_t value = 0;
                if (!readInteger(start, after, value)) return false;
                sax.number_unsigned(value);
            }
            return true;
        }
        double value = 0;
        if (!readReal(start, after, value)) return false;
        token_.assign(start, after);
        sax.number_float(value, token_);
        return true;
    }

    const char* p_;
    const char* end_;
    std::string text_;
    std::string token_;
};

} // namespace tessavo
