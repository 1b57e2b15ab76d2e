// The other records the program saves and reads back (settings, onboarding, bookmarks, quests, walks,
// moderation and safety records, tile profiles). The first byte picks the record; whatever reads survives its
// keyed form.

#include "FuzzSupport.h"

#include "Models/AIFaction.h"
#include "Models/BiomePropProfile.h"
#include "Models/CombatOddsPreview.h"
#include "Models/NeighborDefenseBonusBreakdown.h"
#include "Models/Onboarding/OnboardingState.h"
#include "Models/Onboarding/PlaystyleMasteryState.h"
#include "Models/Onboarding/RegionalQuest.h"
#include "Models/Onboarding/SafeOriginOption.h"
#include "Models/PlayerState.h"
#include "Models/RaiderIncursionEvent.h"
#include "Models/RegionalImprovement.h"
#include "Models/StreamingYieldManager.h"
#include "Models/TacticalWeapons.h"
#include "Models/TileBookmark.h"
#include "Services/Privacy/GameNotificationTrigger.h"
#include "Services/Privacy/LocationSample.h"
#include "Services/Privacy/PlayerPrivacySettings.h"
#include "Services/Privacy/RestrictedZone.h"
#include "Services/Privacy/TileReport.h"
#include "Services/Privacy/UnsafePhysicalZoneReport.h"

using namespace tessavo;

namespace {

// Takes one text through decoding and then the round trip. A DecodingError is an accepted outcome,
// since most random text is not a record; an exception of another type is not caught here and so
// ends the run as a finding.
template <typename T>
void read(std::string_view text) {
    try {
        const T value = keyed::decodeValue<T>(keyed::parseJson(text));
        fuzz::requireRoundTrip(value, "a saved record reads back unchanged");
    } catch (const DecodingError&) {
    }
}

} // namespace

// The text is not const here, unlike in harnesses without a picker, because pick() cuts the first
// byte off it before a record is decoded.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text = fuzz::textOf(data, size);
    // pick() takes the byte modulo 22, so bytes 0, 22 and 44 reach case 0, and 21 or 43 falls to
    // the default. Empty input also gives 0 and is decoded as empty text. A new record needs the
    // count raised along with its case; that also changes which record some existing inputs reach,
    // as byte 22 would then pick 22 instead of 0.
    switch (fuzz::pick(text, 22)) {
    case 0: read<PlayerPrivacySettings>(text); break;
    case 1: read<OnboardingState>(text); break;
    // The one choice decoded as a list; the others decode a single value.
    case 2: read<std::vector<TileBookmark>>(text); break;
    case 3: read<PlaystyleMasteryState>(text); break;
    case 4: read<RegionalQuest>(text); break;
    case 5: read<RegionalQuestClaimResult>(text); break;
    case 6: read<PlayerState>(text); break;
    case 7: read<SafeOriginOption>(text); break;
    case 8: read<LocationSample>(text); break;
    case 9: read<RestrictedZone>(text); break;
    case 10: read<TileReport>(text); break;
    case 11: read<UnsafePhysicalZoneReport>(text); break;
    case 12: read<GameNotificationTrigger>(text); break;
    case 13: read<HexBiomeProfile>(text); break;
    case 14: read<CombatOddsPreview>(text); break;
    case 15: read<NeighborDefenseBonusBreakdown>(text); break;
    case 16: read<StructureUpgradeRecipe>(text); break;
    case 17: read<StreamingYieldManager>(text); break;
    case 18: read<RaiderIncursionEvent>(text); break;
    case 19: read<HivePulseResolution>(text); break;
    case 20: read<RangedAttackResolution>(text); break;
    default: read<AIFaction>(text); break;
    }
    return 0;
}
