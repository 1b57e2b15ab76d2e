/*
 * Holds the fixed catalogue of playstyles, with their presentation texts, mastery perks and
 * starter quests, and turns its rows into the value types the rest of the program uses. Lookups by
 * style index the playstyle table directly, while perks and quests are filtered out of flat tables
 * and copied into owned strings. A StarterQuest then lives on its own: progress is reported to it,
 * completion follows, and claim hands out its reward once. JSON conversion writes quests and perks
 * in full, so saved ones keep their wording when the catalogue changes.
 */
#include "Models/Onboarding/Playstyle.h"

#include "Foundation/Keyed.h"
#include "Foundation/Text.h"
#include "Models/Onboarding/QuestProgress.h"

namespace tessavo {

namespace {

// Filled by position, with many neighbouring columns of the same type, so a new field needs its
// text at the same place in every row. The views point at string literals, which live as long as
// the program.
struct PlaystyleRow {
    Playstyle style;
    std::string_view rawValue, subtitle, icon, systemIcon, accentColorHex, badgeTitle, primaryFocus;
    std::string_view description;
    std::array<std::string_view, 3> starterGoals;
};

// Flat rows tagged with their style, so a style's perks are found by filtering and not by
// position.
struct PerkRow {
    Playstyle style;
    std::int64_t tier;
    std::string_view title, description, badgeText, systemIcon;
};

// The two trailing numbers are easy to swap: reward first, then target. "starter-exp-2" pays 4 HX
// for reaching 3.
struct QuestRow {
    Playstyle style;
    std::string_view id, title, details;
    std::int64_t rewardHX, targetCount;
};

// One row per playstyle, in declaration order.
const std::array<PlaystyleRow, 3> kPlaystyles{{
    {Playstyle::explorer, "Explorer", "Trailblazer & Scout", "🧭", "figure.walk", "#10B981", "Master Scout", "Stride Walks & Fog Scouting",
     "Pioneers who venture into the physical world, uncovering fog-of-war tiles, embarking on real-world Stride walks, and claiming remote Couch Footholds.",
     {"Embark on your first Stride walk", "Scout 3 fog-of-war hexes", "Claim a Couch Footstep Foothold"}},
    {Playstyle::builder, "Builder", "Architect & Harvester", "🔨", "hammer.fill", "#F59E0B", "Master Architect", "Resource Harvesting & Structure Building",
     "Civilization crafters who optimize Market networks, construct board structures, and fortify home territory.",
     {"Claim an adjacent Wild hex", "Construct your first Market or Spring", "Stack a tile to 6+ HX"}},
    {Playstyle::strategist, "Strategist", "Tactician & Diplomat", "♟️", "shield.lefthalf.filled", "#3B82F6", "Grand Strategist", "Border Expansion & Tactical Marching",
     "Grand tacticians who master territorial tension, border defense, N-1 power marches, encirclement maneuvers, and diplomatic trade alliances.",
     {"Execute an N-1 tactical march to an adjacent tile", "Stack your frontline border tile", "Scout and monitor rival faction borders"}},
}};

// The texts promise numbers that are coded elsewhere: the builder's +5 capacity at tier 3, for
// example, is returned by PlaystyleMasteryState::structuredTileMaxHXBonus. Change both together.
// Keep tiers ascending within a style, since nextLockedPerk takes the first perk above the current
// tier.
const std::array<PerkRow, 9> kPerks{{
    {Playstyle::explorer, 1, "+1 Trailhead Stride HX",
     "Earn +1 bonus Reserve HX when completing a Stride begun on an owned Trailhead.",
     "+1 Trailhead HX", "figure.walk"},
    {Playstyle::explorer, 2, "Free First Foothold",
     "Your first Couch Footstep Foothold (👣) per Stride costs 0 Reserve HX.",
     "0 HX 1st Foothold", "shoeprints.fill"},
    {Playstyle::explorer, 3, "+1 Stride Vision Radius",
     "Scouting vision expands by +1 hex radius while actively walking in Stride Mode.",
     "+1 Stride Vision", "eye.fill"},
    {Playstyle::builder, 1, "Master Builder Supplies",
     "Receive +1 Wood 🪵 and +1 Stone 🪨 starting bonus for your realm.",
     "+1🪵 +1🪨 Bonus", "shippingbox.fill"},
    {Playstyle::builder, 2, "Efficient Upgrades",
     "Reduce structure Tier 2 and Tier 3 Reserve HX upgrade cost by 1 HX (min 1 HX).",
     "-1 HX Upgrade", "hammer.fill"},
    {Playstyle::builder, 3, "Stacked Foundations",
     "Increase maximum tile HX capacity by +5 on every tile with a built structure.",
     "+5 Structured Cap", "building.2.fill"},
    {Playstyle::strategist, 1, "Home Base Citadel",
     "Your Home Base gains +1 bonus Defense rating against rival attacks.",
     "+1 Home DEF", "shield.fill"},
    {Playstyle::strategist, 2, "Outpost Offensive",
     "Gain +1 Attack power when launching tactical strikes from a Watchtower or Timber Mill.",
     "+1 Outpost ATK", "bolt.shield.fill"},
    {Playstyle::strategist, 3, "Relentless Siege",
     "Encircled rival border pockets suffer +1 bonus HX siege attrition each turn.",
     "+1 Siege Attrition", "flame.fill"},
}};

// Ids are distinct across all styles and serve as the lookup key in OnboardingState, so they
// should stay stable. Each style pays 3, 4 and 5 HX, 12 in total. Edits here reach only quests
// created afterwards, because saved quests carry their own texts and numbers.
const std::array<QuestRow, 9> kStarterQuests{{
    {Playstyle::explorer, "starter-exp-1", "First Steps",
     "Initiate your first Stride walk or scout 1 new tile beyond your Home Base.", 3, 1},
    {Playstyle::explorer, "starter-exp-2", "Unveil the Fog",
     "Discover 3 unexplored fog-covered tiles on the global map.", 4, 3},
    {Playstyle::explorer, "starter-exp-3", "Trailhead Pioneer",
     "Claim a Couch Footstep Foothold (👣) or traverse 250m during a Stride session.", 5, 1},
    {Playstyle::builder, "starter-bld-1", "Expand the Realm",
     "Claim an adjacent Wild hex to grow your territory.", 3, 1},
    {Playstyle::builder, "starter-bld-2", "Build a Structure",
     "Compress a 6+ HX stack to construct your first Market or Spring.", 4, 1},
    {Playstyle::builder, "starter-bld-3", "Fortified Hub",
     "Stack your Home Base or any owned tile to 3+ HX.", 5, 1},
    {Playstyle::strategist, "starter-str-1", "Frontier March",
     "Perform an N-1 tactical march from a tile with 2+ HX to claim an adjacent wild tile.", 3, 1},
    {Playstyle::strategist, "starter-str-2", "Border Fortification",
     "Stack an exterior border tile with +1 HX to secure your perimeter.", 4, 1},
    {Playstyle::strategist, "starter-str-3", "Strategic Recon",
     "Scout within 2 hexes of a rival faction border or establish diplomatic awareness.", 5, 1},
}};

// Uses the enumerator's value as the index (explorer 0, builder 1, strategist 2), so reordering
// the enum means reordering kPlaystyles.
const PlaystyleRow& row(Playstyle style) { return kPlaystyles[static_cast<std::size_t>(style)]; }

} // namespace

void to_json(Json& j, const Playstyle& style) { j = std::string(rawValue(style)); }

// "BUILDER" and "builder" both give builder, while "Wizard" gives explorer.
void from_json(const ParsedJson& j, Playstyle& style) {
    const auto text = keyed::decodeValue<std::string>(j);
    // Set before the search so that falling out of the loop without a match leaves the fallback in
    // place.
    style = Playstyle::explorer;
    for (const auto& [candidate, raw] : EnumTraits<Playstyle>::cases) {
        if (text::caseInsensitiveEquals(text, raw)) {
            style = candidate;
            return;
        }
    }
}

// Built on the first call and shared afterwards, so the reference stays valid. Each value is the
// first XP of its tier: 100 is already tier 2 and 249 still is. PlaystyleMasteryState::tierForXP
// compares with its own named thresholds and not with this map, so keep the two in agreement.
const std::map<std::int64_t, std::int64_t>& playstyleMasteryXPThresholds() {
    static const std::map<std::int64_t, std::int64_t> thresholds{{1, 0}, {2, 100}, {3, 250}};
    return thresholds;
}

// Taken from the table, whereas reading JSON matches against EnumTraits<Playstyle>::cases; a
// renamed style has to be changed in both places.
std::string displayName(Playstyle style) { return std::string(row(style).rawValue); }
std::string subtitle(Playstyle style) { return std::string(row(style).subtitle); }
std::string description(Playstyle style) { return std::string(row(style).description); }
std::string icon(Playstyle style) { return std::string(row(style).icon); }
std::string systemIcon(Playstyle style) { return std::string(row(style).systemIcon); }
std::string accentColorHex(Playstyle style) { return std::string(row(style).accentColorHex); }
std::string badgeTitle(Playstyle style) { return std::string(row(style).badgeTitle); }
std::string primaryFocus(Playstyle style) { return std::string(row(style).primaryFocus); }

// Copies the three views into owned strings, in table order.
std::vector<std::string> starterGoalsSummary(Playstyle style) {
    const auto& goals = row(style).starterGoals;
    return {goals.begin(), goals.end()};
}

// Derived from style and tier on each call, so renaming a style's raw value also changes its perk
// ids.
std::string PlaystylePerk::id() const {
    return std::string(rawValue(playstyle)) + "-tier-" + std::to_string(tier);
}

// The id is not written, as playstyle and tier are enough to rebuild it.
void to_json(Json& j, const PlaystylePerk& p) {
    j = Json::object();
    keyed::put(j, "playstyle", p.playstyle);
    keyed::put(j, "tier", p.tier);
    keyed::put(j, "title", p.title);
    keyed::put(j, "description", p.description);
    keyed::put(j, "badgeText", p.badgeText);
    keyed::put(j, "systemIcon", p.systemIcon);
}

void from_json(const ParsedJson& j, PlaystylePerk& p) {
    p.playstyle = keyed::required<Playstyle>(j, "playstyle");
    p.tier = keyed::required<std::int64_t>(j, "tier");
    p.title = keyed::required<std::string>(j, "title");
    p.description = keyed::required<std::string>(j, "description");
    p.badgeText = keyed::required<std::string>(j, "badgeText");
    p.systemIcon = keyed::required<std::string>(j, "systemIcon");
}

// Keeps the table's order, which gives tiers 1, 2, 3. Every call builds new strings, so the caller
// may move from the result freely.
std::vector<PlaystylePerk> masteryPerks(Playstyle style) {
    std::vector<PlaystylePerk> perks;
    for (const auto& p : kPerks) {
        if (p.style != style) continue;
        perks.push_back({p.style, p.tier, std::string(p.title), std::string(p.description), std::string(p.badgeText),
                         std::string(p.systemIcon)});
    }
    return perks;
}

// A tier outside 1 to 3 matches nothing and gives an empty result. The perk is copied out before
// the temporary list is destroyed.
std::optional<PlaystylePerk> perk(Playstyle style, std::int64_t forTier) {
    for (auto& p : masteryPerks(style))
        if (p.tier == forTier) return p;
    return std::nullopt;
}

// Inside the initialisers the bare names mean the parameters, not the members. Completion can be
// added but not removed: progress 3 of 3 with isCompleted false is stored as completed, and true
// stays true at any progress. A target of 0 is therefore complete from the start. Progress itself
// is stored as given, without a cap.
StarterQuest::StarterQuest(std::string id, Playstyle playstyle, std::string title, std::string details,
                           std::int64_t rewardHX, ResourceBundle rewardResources, std::int64_t targetCount,
                           std::int64_t currentProgress, bool isCompleted, bool isClaimed)
    : id(std::move(id)),
      playstyle(playstyle),
      title(std::move(title)),
      details(std::move(details)),
      rewardHX(rewardHX),
      rewardResources(std::move(rewardResources)),
      targetCount(targetCount),
      currentProgress(currentProgress),
      isCompleted(isCompleted || currentProgress >= targetCount),
      isClaimed(isClaimed) {}

double StarterQuest::progressFraction() const { return quest::progressFraction(currentProgress, targetCount); }

// The helper updates currentProgress and isCompleted together; isClaimed is left alone, so a
// claimed quest stays claimed.
void StarterQuest::updateProgress(std::int64_t count) {
    quest::applyProgress(count, targetCount, currentProgress, isCompleted);
}

// Decides by the isCompleted flag and not by comparing the counts.
std::optional<StarterQuest::Reward> StarterQuest::claim() {
    if (!isCompleted || isClaimed) return std::nullopt;
    // Set before the reward is built, so each further call ends at the check above.
    isClaimed = true;
    return Reward{rewardHX, rewardResources};
}

void to_json(Json& j, const StarterQuest& q) {
    j = Json::object();
    keyed::put(j, "id", q.id);
    keyed::put(j, "playstyle", q.playstyle);
    keyed::put(j, "title", q.title);
    keyed::put(j, "details", q.details);
    keyed::put(j, "rewardHX", q.rewardHX);
    keyed::put(j, "rewardResources", q.rewardResources);
    keyed::put(j, "targetCount", q.targetCount);
    keyed::put(j, "currentProgress", q.currentProgress);
    keyed::put(j, "isCompleted", q.isCompleted);
    keyed::put(j, "isClaimed", q.isClaimed);
}

// Assigns the members one by one and so bypasses the constructor's completion rule.
void from_json(const ParsedJson& j, StarterQuest& q) {
    q.id = keyed::required<std::string>(j, "id");
    q.playstyle = keyed::required<Playstyle>(j, "playstyle");
    q.title = keyed::required<std::string>(j, "title");
    q.details = keyed::required<std::string>(j, "details");
    q.rewardHX = keyed::required<std::int64_t>(j, "rewardHX");
    q.rewardResources = keyed::required<ResourceBundle>(j, "rewardResources");
    q.targetCount = keyed::required<std::int64_t>(j, "targetCount");
    q.currentProgress = keyed::required<std::int64_t>(j, "currentProgress");
    q.isCompleted = keyed::required<bool>(j, "isCompleted");
    q.isClaimed = keyed::required<bool>(j, "isClaimed");
}

// Catalogue targets are at least 1 and progress starts at 0, so the constructor leaves every new
// quest open.
std::vector<StarterQuest> initialStarterQuests(Playstyle style) {
    std::vector<StarterQuest> quests;
    for (const auto& q : kStarterQuests) {
        if (q.style != style) continue;
        // The table has no resource column: these quests pay HX only, with an empty resource
        // bundle.
        quests.emplace_back(std::string(q.id), q.style, std::string(q.title), std::string(q.details), q.rewardHX,
                            ResourceBundle::zero(), q.targetCount, 0, false, false);
    }
    return quests;
}

} // namespace tessavo
