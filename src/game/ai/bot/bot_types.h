#pragma once

// The words in which a bot's configuration speaks of the board. The bot is the computer opponent and the
// player the local player.
namespace gemward::bot {

enum class SideOption { Player, Bot, Any };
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
enum class DamagedType { All, Damaged, Undamaged };

}  // namespace gemward::bot
