#include "Foundation/Collation.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <memory>
#include <string_view>

namespace tessavo {

namespace {

// Collators are not thread-safe for configuration, but compare() on a configured one is; this one is
// configured once and then only compared with.
const icu::Collator* caseInsensitiveCollator() {
    static const std::unique_ptr<icu::Collator> collator = [] {
        // The C/POSIX locale collates in code-point order, which tells cases apart; use the root rules then.
        const icu::Locale& preferred = icu::Locale::getDefault();
        const std::string_view variant = preferred.getVariant();
        const std::string_view language = preferred.getLanguage();
        const icu::Locale& chosen =
            (variant == "POSIX" || language.empty() || language == "c") ? icu::Locale::getRoot() : preferred;
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Collator> c(icu::Collator::createInstance(chosen, status));
        if (U_FAILURE(status) || !c) {
            status = U_ZERO_ERROR;
            c.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
        }
        if (c) c->setStrength(icu::Collator::SECONDARY);
        return c;
    }();
    return collator.get();
}

} // namespace

int localizedCaseInsensitiveCompare(std::string_view a, std::string_view b) {
    const auto ua = icu::UnicodeString::fromUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())));
    const auto ub = icu::UnicodeString::fromUTF8(icu::StringPiece(b.data(), static_cast<int32_t>(b.size())));
    if (const icu::Collator* collator = caseInsensitiveCollator()) {
        UErrorCode status = U_ZERO_ERROR;
        const auto result = collator->compare(ua, ub, status);
        if (U_SUCCESS(status)) return result == UCOL_LESS ? -1 : (result == UCOL_GREATER ? 1 : 0);
    }
    const int folded = ua.caseCompare(ub, U_FOLD_CASE_DEFAULT);
    return folded < 0 ? -1 : (folded > 0 ? 1 : 0);
}

} // namespace tessavo
