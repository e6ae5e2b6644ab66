#pragma once

// The words in which the bot's configuration and the champion skills speak of the board.
namespace gemward {

// The player is the local player and the bot the computer opponent; a champion skill names them as the client
// that plays the turn does (see ChampSkill::PlayerSide).
enum class SideOption { Player, Bot, Any };
enum class DamagedType { All, Damaged, Undamaged };

}  // namespace gemward

namespace gemward::bot {

enum class TargetType { None, Creature, Minion, Champion, Card, Deck, Graveyard, ManaBar };
// What a card's effect does, as its metadata tells the bot.
enum class SkillTagType {
  None,
  DrawCard,
  DealDmgSingle,
  DealDmgMultiple,
  HealHpSingle,
  HealHpMultiple,
  DestorySingle,
  DestoryMultiple,
  BuffSingle,
  BuffMultiple,
  DebuffSingle,
  DebuffMultiple,
  SpecialSummon,
};

}  // namespace gemward::bot
