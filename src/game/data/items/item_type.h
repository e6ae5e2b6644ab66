#pragma once

namespace gemward {

// The kinds of thing that a player can own, as the backend numbers them. Diamonds are shown as crystals, and
// Gold as coins.
enum class ItemType {
  None,
  Diamond,
  Gold,
  Ticket,
  Card,
  Cosmatic,
  CardBack,
  Emoji,
  VO,
  Icon,
  HomeSpine,
  Dust,
  Alias,
  SilverCoin,
  Box = 99,
  Other
};

}  // namespace gemward
