/*
 * Numbers the moves that clients exchange and sorts them into two kinds. The kind is not stored
 * with a move: IsDirect derives it from the number alone, so choosing a number for a new move also
 * chooses how it is handled on arrival. The underlying type limits the numbers to 255.
 */
#pragma once

#include <cstdint>

namespace gemward {

// What a move is. The numbers travel between clients, so they never change.
enum class EventCode : uint8_t {
  // Each value is written out, so adding or removing a line cannot shift the others. Zero names no
  // move.
  EvStartGame = 1,
  EvEndGame = 2,
  EvEndTurn = 3,
  EvAction = 4,
  EvConfirmInitialCard = 5,
  EvWhoPlayFirst = 6,
  EvDrawCard = 7,
  EvUseCard = 8,
  EvPawnAttack = 9,
  EvConceal = 10,
  // The numbering has gaps: 11 here, then 18, 37, and 67 to 98.
  EvShieldToHand = 12,
  EvUseSkill = 13,
  EvPwnAtkChamp = 14,
  EvAddMana = 15,
  EvAddManaByCardIndex = 16,
  EvAddSpecificCardToHandById = 17,
  EvAddSpecificCardToDeckByIdWithoutShuffle = 19,
  EvDrawSpecificCard = 20,
  EvAddShieldByCardId = 21,
  EvEvolvePawn = 22,
  EvSpecialSummon = 23,
  EvChampUseSkill = 24,
  EvAddSkillTrigger = 25,
  EvPrepareEndTurn = 26,
  EvSyncDeckData = 27,
  EvSendChampionSkillInfo = 28,
  EvAddToGraveyardByCardId = 29,
  EvEnemyAddToGraveyardByCardId = 30,
  EvManaCharger = 31,
  EvAddToGraveyard = 32,
  EvExchangeShieldWithHand = 33,
  EvUpdateBoardContent = 34,
  EvSpecialSummonFromGraveyard = 35,
  EvEnemyShieldToHand = 36,
  EvDestroyShield = 38,
  EvDestroyEnemyShield = 39,
  EvAddManaByCardId = 40,
  EvEnemyAddShieldByCardId = 41,
  EvOpenManazone = 42,
  EvRemoveMana = 43,
  EvSpecialSummonFromDeck = 44,
  EvEnemySpecialSummonFromDeck = 45,
  EvUpdateChampSkillContent = 46,
  EvEnemySpecialSummon = 47,
  EvAddSpecificGraveyardCardToDeckByIdWithoutShuffle = 48,
  EvAddEnemyManaByCardId = 49,
  EvAddManaByCardIdFromGraveyard = 50,
  EvAddEnemyManaByCardIdFromGraveyard = 51,
  EvSpecialSummonFromManaZone = 52,
  EvSpecialSummonFromEnemyManaZone = 53,
  EvRemoveMultipleMana = 54,
  EvReviewDeckCard = 55,
  EvAddSpecificGraveyardCardToHandById = 56,
  EvAddShieldbyIndex = 57,
  EvEnemySpecialSummonFromGraveyard = 58,
  EvTurnPawn = 59,
  EvEnemyAddManaByCardIndex = 60,
  EvSpecialSummonFromHand = 61,
  EvSpecialSummonFromEnemyHand = 62,
  EvAddSpecificGraveyardCardToShieldById = 63,
  EvReviveFromGraveyard = 64,
  EvEnemyReviveFromGraveyard = 65,
  EvAddSpecificManaCardToHandById = 66,
  // The direct block starts here and runs to EvPulse. A counted move must not get a number from 99
  // to 106, and a direct one added after 106 needs the upper bound in IsDirect moved.
  EvNonOwnerRecoverStart = 99,
  EvEnemyRecoverFailed = 100,
  EvEnemyRecoverStart = 101,
  EvEnemyRecoverEnd = 102,
  EvSendEmots = 103,
  EvEndTurnOnlineCheck = 104,
  EvEndTurnOnlineConfirm = 105,
  EvPulse = 106,
};

// A direct move is applied on arrival. All others are counted, and replayed in order.
constexpr bool IsDirect(EventCode code) {
  // EvConceal is 10, far from the block, so it is tested by itself. By the range test 66 is
  // counted, 99 and 106 are direct, and 107 would be counted.
  return code == EventCode::EvConceal ||
         (code >= EventCode::EvNonOwnerRecoverStart && code <= EventCode::EvPulse);
}

}  // namespace gemward
