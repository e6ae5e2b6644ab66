/*
 * Feeds damaged online moves to a running duel and checks that the receiving client copes with
 * them. Each recorded move is run twice, once in the sender's turn and once in the receiver's.
 * MutantsOf turns its text into many broken or altered ones, and the test raises them one by one
 * from the opponent's client, waiting for the receiver to come to rest after each. A new warning
 * is the sign of a refusal, and then the match state must equal the one taken just before. All
 * mutants of a test share one duel, so one that was accepted changes what the later ones meet.
 */
#include <gtest/gtest.h>

#include "engine/core/enum_names.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/match_hold.h"
#include "game/online/match/event_code.h"
#include "game/online/match/game_turn_mgr.h"
#include "services/rooms/room_client.h"
#include "services/services.h"
#include "support/match/duel.h"
#include "support/match/match_state.h"

namespace gemward {
namespace {

// The content is a pointer to a string literal, which lets the table be constexpr and keeps the
// text alive for as long as the tests run. A move that carries nothing holds the JSON text null
// and not a null pointer, since MutantsOf takes a std::string and that cannot be built from a null
// pointer.
struct RecordedMove {
  EventCode code;
  const char* content;
};

// A move of each code as one client sent it in a recorded match; null for those that carry nothing, or that
// no recorded match happened to send.
constexpr RecordedMove kRecordedMoves[] = {
    {EventCode::EvStartGame, R"(null)"},
    {EventCode::EvEndGame, R"(null)"},
    {EventCode::EvEndTurn, R"(null)"},
    {EventCode::EvAction, R"(null)"},
    {EventCode::EvConfirmInitialCard,
     R"({"cardIdArray":["w_32_g","w_10_g","w_16_g","w_29_g","y_16"],"uniqueIds":[0,1,2,3,4],"shieldIdArray":["w_9","w_24_g"],"deckCardsIdArray":["y_16_g","w_29_g","y_16_g","w_23_g","y_34_g","w_26"]})"},
    {EventCode::EvWhoPlayFirst, R"({"playerId":2})"},
    {EventCode::EvDrawCard, R"({"deckIndex":0,"target":2,"handUniqueId":37,"isStartTurnDraw":false})"},
    {EventCode::EvUseCard, R"({"pawnIndex":0,"cardUniqueId":18,"manaUsed":6})"},
    {EventCode::EvPawnAttack, R"({"attackerIndex":28,"targetIndex":25,"mainAction":false})"},
    {EventCode::EvConceal, R"({"whoConceal":2})"},
    {EventCode::EvShieldToHand, R"({"shId":0,"shExplode":false,"handId":38})"},
    {EventCode::EvUseSkill,
     R"({"sel":3,"a":10,"vfx":"","vfx2":"","triggerType":7,"ai":"0,2","t":["2_42","2_37","2_38","2_41"],"cardId":"y_27","isMine":true,"fail":false,"insightVal":0,"ci":-1,"c":0,"source":"2_43","sustain_side":"My side","sustain_target":"All other minion except self"})"},
    {EventCode::EvPwnAtkChamp, R"({"attackerIndex":10,"mainAction":false})"},
    {EventCode::EvAddMana, R"({"cardUniqueId":11})"},
    {EventCode::EvAddManaByCardIndex, R"({"deckIndex":0})"},
    {EventCode::EvAddSpecificCardToHandById,
     R"({"receiver":1,"cardIdList":["b_12_g"],"uniqueIdList":[70],"extra":{"attack":1,"health":1,"cost":1}})"},
    {EventCode::EvAddSpecificCardToDeckByIdWithoutShuffle,
     R"({"cardId":"w_30_g","receiverID":2,"deckIndex":18,"deckPosition":"Random"})"},
    {EventCode::EvDrawSpecificCard, R"({"deckIndex":10,"target":2,"handUniqueId":46})"},
    {EventCode::EvAddShieldByCardId, R"({"deckIndex":-1})"},
    {EventCode::EvEvolvePawn, R"({"pawnsId":[11],"cId":36,"mana":4,"isEvolveSpecial":false})"},
    {EventCode::EvSpecialSummon, R"({"cardIdList":["w_5","w_5","w_5","w_5"],"attack":2,"health":2})"},
    {EventCode::EvChampUseSkill,
     R"({"owner":2,"c":1,"atk":3,"t":["2_10","2_champ","1_9","1_8","1_6","1_7","1_champ"]})"},
    {EventCode::EvAddSkillTrigger, R"({"pawnUniqueId":20,"cardId":"g_34_g"})"},
    {EventCode::EvPrepareEndTurn, R"(null)"},
    {EventCode::EvSyncDeckData,
     R"({"isProphetSkill":true,"deckOwner":1,"deckTopCounter":2,"deckBottomCounter":1,"deckList":["y_37","y_33_g","w_37_g","y_14","w_17_g","y_33_g","y_2_g","w_32_g","w_29_g","y_10_g","y_33","w_16","y_8","w_20","w_12_g","w_12_g","w_29","w_19","w_19","w_35_g","w_35","y_1_g","y_25_g","w_37_g","y_23_g","w_31_g","w_7_g","w_1_g","y_28_g","y_26","y_25","w_11_g"]})"},
    {EventCode::EvSendChampionSkillInfo, R"({"fireStack":1,"fired":false,"owner":2})"},
    {EventCode::EvAddToGraveyardByCardId, R"({"deckIndex":-1,"discardTargetID":2})"},
    {EventCode::EvEnemyAddToGraveyardByCardId, R"(null)"},
    {EventCode::EvManaCharger, R"({"cardId":"y_15_g","valid":false,"isMine":true})"},
    {EventCode::EvAddToGraveyard, R"({"cardId":"b_40_g","playerId":2,"valid":false})"},
    {EventCode::EvExchangeShieldWithHand, R"({"cardUniqueId":48,"shieldIndex":-1})"},
    {EventCode::EvUpdateBoardContent, R"(null)"},
    {EventCode::EvSpecialSummonFromGraveyard,
     R"({"graveyardIndexList":[10,9,16],"cardIdList":["b_22_g","b_17","p_39"],"summonVFXName":"GraveRise"})"},
    {EventCode::EvEnemyShieldToHand, R"({"shId":0,"shExplode":true,"handId":30})"},
    {EventCode::EvDestroyShield, R"({"shieldIndex":-1})"},
    {EventCode::EvDestroyEnemyShield, R"({"shieldIndex":-1})"},
    {EventCode::EvAddManaByCardId, R"({"cardId":"g_50","isUsable":false})"},
    {EventCode::EvEnemyAddShieldByCardId, R"({"deckIndex":0})"},
    {EventCode::EvOpenManazone, R"(null)"},
    {EventCode::EvRemoveMana, R"(null)"},
    {EventCode::EvSpecialSummonFromDeck,
     R"({"deckIndexList":[17,5],"cardIdList":["g_22","w_36_g"],"deckOwnerId":1})"},
    {EventCode::EvEnemySpecialSummonFromDeck,
     R"({"deckIndexList":[11],"cardIdList":["b_12"],"deckOwnerId":1})"},
    {EventCode::EvUpdateChampSkillContent, R"(null)"},
    {EventCode::EvEnemySpecialSummon, R"({"cardIdList":["g_50","g_50"]})"},
    {EventCode::EvAddSpecificGraveyardCardToDeckByIdWithoutShuffle,
     R"({"receiverID":2,"graveyardOwnerId":2,"deckPosition":"Random","graveyardIndexList":[16,11,24,12,8,7],"cardIdList":["b_31","b_31","b_1_g","b_31","b_12_g","y_18_g"],"deckIndexList":[6,4,7,5,9,6]})"},
    {EventCode::EvAddEnemyManaByCardId, R"(null)"},
    {EventCode::EvAddManaByCardIdFromGraveyard, R"({"cardId":"w_18_g","isUsable":true,"graveyardIndex":-1})"},
    {EventCode::EvAddEnemyManaByCardIdFromGraveyard, R"(null)"},
    {EventCode::EvSpecialSummonFromManaZone,
     R"({"manaBarIndexList":[1,6],"cardIdList":["y_23_g","y_21_g"]})"},
    {EventCode::EvSpecialSummonFromEnemyManaZone, R"({"manaBarIndexList":[4],"cardIdList":["y_11_g"]})"},
    {EventCode::EvRemoveMultipleMana, R"({"owner":1,"removeIndexList":[9],"cardIdList":["p_30_g"]})"},
    {EventCode::EvReviewDeckCard,
     R"({"deckIndex":0,"target":1,"placeAt":0,"toHand":true,"extraInfo":{"LostGuardianSkill":1,"toHand":true},"handUniqueId":15})"},
    {EventCode::EvAddSpecificGraveyardCardToHandById,
     R"({"receiver":1,"cardIdList":["p_37","b_21_g"],"uniqueIdList":[34,35],"graveyardOwnerId":1,"graveyardIndexList":[0,4]})"},
    {EventCode::EvAddShieldbyIndex, R"({"owner":1,"deckIndexList":[16],"cardIdList":["g_23_g"]})"},
    {EventCode::EvEnemySpecialSummonFromGraveyard, R"(null)"},
    {EventCode::EvTurnPawn, R"({"cardId":"g_36_g","pawnIdList":[13]})"},
    {EventCode::EvEnemyAddManaByCardIndex, R"(null)"},
    {EventCode::EvSpecialSummonFromHand, R"({"cardUniqueIdList":[35,27],"cardIdList":["g_30_g","w_22_g"]})"},
    {EventCode::EvSpecialSummonFromEnemyHand, R"(null)"},
    {EventCode::EvAddSpecificGraveyardCardToShieldById,
     R"({"receiver":1,"graveyardIndexList":[11],"cardIdList":["p_26_g"]})"},
    {EventCode::EvReviveFromGraveyard,
     R"({"deathCount":0,"graveyardIndexList":[18],"cardIdList":["r_30_g"],"summonVFXName":"RedArrival","attack":3,"health":2})"},
    {EventCode::EvEnemyReviveFromGraveyard,
     R"({"deathCount":0,"graveyardIndexList":[15],"cardIdList":["r_30_g"],"summonVFXName":"RedArrival","attack":2,"health":1})"},
    {EventCode::EvAddSpecificManaCardToHandById,
     R"({"receiver":2,"cardIdList":["g_37_g"],"uniqueIdList":[48],"manaBarIndexList":[9]})"},
    {EventCode::EvNonOwnerRecoverStart, R"(null)"},
    {EventCode::EvEnemyRecoverFailed, R"(null)"},
    {EventCode::EvEnemyRecoverStart, R"(null)"},
    {EventCode::EvEnemyRecoverEnd, R"(null)"},
    {EventCode::EvSendEmots, R"({"id":"emote_1","pos":[1,2,3]})"},
    {EventCode::EvEndTurnOnlineCheck, R"(null)"},
    {EventCode::EvEndTurnOnlineConfirm, R"({"canEndTurn":true})"},
    {EventCode::EvPulse, R"(null)"},
};

// What a mutated field may hold instead: other types, ids and indexes that name nothing or something else,
// other lengths.
const std::vector<Json>& Mutants() {
  // Built once, on the first call, and shared by reference, because MutantsOf walks the list for
  // each field. Small numbers such as 0, 1 and 2 often name something real, so some mutants still
  // make sense and may be taken. Some recorded fields pack a list into a string, like "0,2"; the
  // string with separators has an empty item between its commas to try that form.
  static const std::vector<Json> mutants = {
      nullptr,
      -1,
      0,
      1,
      2,
      99999,
      1.5,
      true,
      "x|y,,z",
      JsonArray{},
      JsonArray{99999, -1, "a", nullptr},
      JsonArray{0, 1, 2, 3, 4, 5, 6, 7, 8},
      "w_1",
      JsonObject{{"a", 1}},
  };
  return mutants;
}

// The whole move mutated, then each of its fields, and each item of a field that is a list.
std::vector<std::string> MutantsOf(const std::string& content) {
  // These replace the whole move whatever its code: a text that is not valid JSON, valid JSON that
  // is no object, and an object with none of the known fields.
  std::vector<std::string> texts = {"{", "[]", "7", "\"text\"", "null", R"({"unknown":1})"};
  const std::optional<Json> move = ParseJson(content);
  // A move recorded as null has no fields to alter, so it gets just the six texts above.
  if (!move || !move->is_object()) return texts;
  const JsonObject& fields = move->as_object();
  for (const auto& field : fields) {
    // Each change is made on a new copy of the recorded fields, so that a mutant differs from the
    // recorded move in one place only and a failure points to that field.
    JsonObject without = fields;
    without.erase(field.key());
    texts.push_back(ToText(without));
    // A field that is no list adds 15 texts, one without it and one for each of the 14 mutants. So
    // {"playerId":2} gives 6 + 15 = 21, and one of these puts 2 back and is the recorded move
    // itself.
    for (const Json& mutant : Mutants()) {
      JsonObject changed = fields;
      changed[field.key()] = mutant;
      texts.push_back(ToText(changed));
    }
    // An empty list has no first item, and calling front() on it would be undefined behaviour. A
    // field that is no list is done at this point.
    if (!field.value().is_array() || field.value().as_array().empty()) continue;
    // Only the first item is replaced; the others stay as recorded, so the list keeps its length
    // and a bad item stands among good ones. This adds 14 more texts: a cardId with a one-item
    // pawnIdList gives 6 + 15 + 15 + 14 = 50.
    for (const Json& mutant : Mutants()) {
      JsonObject changed = fields;
      changed[field.key()].as_array().front() = mutant;
      texts.push_back(ToText(changed));
    }
  }
  return texts;
}

// With the receiver's turn the sender's moves are applied on arrival; with the sender's they are queued and
// replayed.
class MutatedMoveTest : public testing::TestWithParam<std::tuple<RecordedMove, bool>> {};
// Combine pairs each recorded move with false and true, so a code added to the table is tested in
// both turns without further work. Each pair is a test of its own with its own duel, so what one
// code does to the match cannot reach another.
INSTANTIATE_TEST_SUITE_P(, MutatedMoveTest,
                         testing::Combine(testing::ValuesIn(kRecordedMoves), testing::Bool()),
                         [](const auto& info) {
                           // GoogleTest needs a distinct name for each parameter, made of letters,
                           // digits and underscores. The code's name together with the turn gives
                           // that as long as the table lists a code only once.
                           return fmt::format(
                               "{}_{}", EnumName(std::get<0>(info.param).code),
                               std::get<1>(info.param) ? "OnTheSendersTurn" : "OnTheReceiversTurn");
                         });

// In the sender's turn the receiving client may take a mutant that still makes sense. In the receiver's own
// turn the sender has no counted move to make, so none may change anything there. One that the receiver
// refuses must leave the match as it was, and no mutant may crash it, log an error or keep it from going on.
TEST_P(MutatedMoveTest, AMutatedMoveIsRefusedOrTakenAndTheMatchGoesOn) {
  const auto& [recorded, isSendersTurn] = GetParam();
  // Direct codes are exempt from the rule of turns. In the receiver's turn they are judged like
  // moves in the sender's turn, by whether a warning came.
  const bool isOutOfTurn = !isSendersTurn && !IsDirect(recorded.code);
  // Both sides have minions, hand cards and shields, so that small indexes and ids in a mutant can
  // hit something real and not only miss.
  Duel duel(
      DuelForm::Online,
      {.mine = {.board = {Minion(3, 3), Minion(2, 2)}, .hand = {Minion(1, 1), Minion(2, 4)}, .shields = 2},
       .enemy = {.board = {Minion(1, 1)}, .hand = {Minion(5, 5), Minion(1, 2)}, .shields = 3}});
  // The duel starts with the receiver to act, so ending that turn hands it to the sender.
  if (isSendersTurn) duel.mine().EndTurn();
  Client& receiver = duel.mine().client();
  for (const std::string& mutant : MutantsOf(recorded.content)) {
    // MatchState reads the match of the client in use, and the previous round may have left
    // another one current. The state is taken anew for each mutant because an accepted one may
    // have changed it.
    receiver.Use();
    const Json before = MatchState(Side::Mine);
    const size_t warnings = duel.world().warnings().size();
    // Called for its effect alone: it makes the sender's client current, so that the event below
    // goes out through the sender's rooms and not the receiver's.
    duel.enemy().client();
    Services::Get().rooms().RaiseEvent(static_cast<uint8_t>(recorded.code), mutant);
    // Gives the event time to arrive. Without it the receiver could still be idle from before, and
    // the wait below would end before the mutant was even there.
    duel.world().Run(0.2);
    duel.world().RunUntil(
        [&] {
          // The instances read next are static, so the receiver has to be current at each check;
          // the sender was the last one in use.
          receiver.Use();
          return GameTurnMgr::instance->IsIdle() && !MatchHold::AnyHeld();
        },
        "the mutant to be dealt with");
    receiver.Use();
    // More warnings than before mean that the mutant was refused. One taken without a warning may
    // change the match, so the states are not compared then. Out of turn they are compared in any
    // case, which also catches a mutant that was applied silently.
    if (isOutOfTurn || duel.world().warnings().size() > warnings) {
      // An empty description means no difference. The mutant's text is added to the message
      // because the test's name gives only the code and the turn.
      EXPECT_EQ(DescribeDifference(before, MatchState(Side::Mine)), "")
          << (isOutOfTurn ? "out of turn " : "refused ") << mutant;
    }
  }
}

}  // namespace
}  // namespace gemward
