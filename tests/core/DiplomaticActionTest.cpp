/*
 * Pins the JSON form of a diplomatic action: an object with one key naming the case, whose value
 * holds the payload. One table of actions and texts is checked in both directions, then malformed
 * objects are read, and last equality is checked on case and payload.
 */
#include "Foundation/Keyed.h"
#include "Models/DiplomaticAction.h"

#include <gtest/gtest.h>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using namespace diplomatic_action;

DiplomaticAction decode(std::string_view text) { return keyed::decodeValue<DiplomaticAction>(keyed::parseJson(text)); }

TEST(DiplomaticActionTest, KeyedFormOfEveryCase) {
    // An empty optional coordinate leaves its key out, as the two ReinforceAlly rows show.
    // Resource types are written by names such as Wood.
    const std::vector<std::pair<DiplomaticAction, const char*>> cases{
        {DeclareWar{"ai-1"}, R"({"declareWar":{"targetFactionId":"ai-1"}})"},
        {ProposePact{"ai-1"}, R"({"proposePact":{"targetFactionId":"ai-1"}})"},
        {BreakPact{"ai-1"}, R"({"breakPact":{"targetFactionId":"ai-1"}})"},
        {OpenTradeRoute{"ai-1", {0, 1}, {2, 3}},
         R"({"openTradeRoute":{"targetFactionId":"ai-1","sourceCoordinate":{"q":0,"r":1},)"
         R"("destinationCoordinate":{"q":2,"r":3}}})"},
        {CloseTradeRoute{"route-9"}, R"({"closeTradeRoute":{"tradeRouteId":"route-9"}})"},
        {ResourceSwap{"ai-1", ResourceType::wood, 3, ResourceType::stone, 2},
         R"({"resourceSwap":{"targetFactionId":"ai-1","offered":"Wood","offeredCount":3,"requested":"Stone",)"
         R"("requestedCount":2}})"},
        {SendHX{"ai-1", 4}, R"({"sendHX":{"targetFactionId":"ai-1","amount":4}})"},
        {FormCoalition{"ai-1"}, R"({"formCoalition":{"targetFactionId":"ai-1"}})"},
        {ReinforceAlly{{1, 1}, 2, std::nullopt}, R"({"reinforceAlly":{"targetCoordinate":{"q":1,"r":1},"hxSent":2}})"},
        {ReinforceAlly{{1, 1}, 2, HexCoordinate{0, 1}},
         R"({"reinforceAlly":{"targetCoordinate":{"q":1,"r":1},"hxSent":2,"sourceCoordinate":{"q":0,"r":1}}})"},
        {LendAlliedTroops{{0, 0}, {1, 0}, 3},
         R"({"lendAlliedTroops":{"sourceCoordinate":{"q":0,"r":0},"targetCoordinate":{"q":1,"r":0},"hxSent":3}})"},
        {RecallAlliedTroops{"loan-1"}, R"({"recallAlliedTroops":{"loanID":"loan-1"}})"},
        {ProposeTileTrade{"ai-1", {4, 4}, std::nullopt},
         R"({"proposeTileTrade":{"targetFactionId":"ai-1","offeredCoordinate":{"q":4,"r":4}}})"},
    };
    for (const auto& [action, text] : cases) {
        // The whole text is compared, so the order of the keys counts as well.
        EXPECT_EQ(Json(action).dump(), text);
        EXPECT_EQ(decode(text), action) << text;
    }
}

TEST(DiplomaticActionTest, ReadingNeedsExactlyOneCaseKey) {
    // Two cases, no key and a lone unknown key share one message, because unknown keys are left
    // out of the count.
    for (const char* text : {R"({"declareWar":{"targetFactionId":"a"},"breakPact":{"targetFactionId":"a"}})", R"({})",
                             R"({"surrender":{}})"}) {
        try {
            decode(text);
            // Needed because a decode that returns normally would otherwise pass unnoticed.
            ADD_FAILURE() << text;
        } catch (const DecodingError& e) {
            EXPECT_EQ(e.message(), "Invalid number of keys found, expected one.") << text;
        }
    }
    // The unknown key beside sendHX is ignored, so the count is still one.
    EXPECT_EQ(decode(R"({"sendHX":{"targetFactionId":"a","amount":1},"note":"x"})"), DiplomaticAction(SendHX{"a", 1}));
    EXPECT_THROW(decode(R"({"sendHX":{"targetFactionId":"a"}})"), DecodingError);
    EXPECT_THROW(decode(R"({"sendHX":"a"})"), DecodingError);
    // Complete but for the resource name: Gold is no known type, and one bad field rejects the
    // whole action.
    EXPECT_THROW(decode(R"({"resourceSwap":{"targetFactionId":"a","offered":"Gold","offeredCount":1,)"
                        R"("requested":"Wood","requestedCount":1}})"),
                 DecodingError);
}

TEST(DiplomaticActionTest, EqualityComparesCaseAndPayload) {
    // The last count alone differs, 2 against 3.
    EXPECT_NE(DiplomaticAction(ResourceSwap{"a", ResourceType::wood, 1, ResourceType::stone, 2}),
              DiplomaticAction(ResourceSwap{"a", ResourceType::wood, 1, ResourceType::stone, 3}));
    // The same payload under another case is not equal.
    EXPECT_NE(DiplomaticAction(ProposePact{"a"}), DiplomaticAction(BreakPact{"a"}));
}

} // namespace
} // namespace tessavo
