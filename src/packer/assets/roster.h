#pragma once

#include "packer/assets/catalog.h"
#include "packer/source/fields.h"

namespace gemward::packer {

class Painter;
class Terms;

// Spells out the skills of a card's short entry, and the flags that follow from them.
void CompleteSkills(Fields& card);

// Derives the definitions, pictures and terms of cards and champions from their short entries.
class Roster {
 public:
  // `pictures` holds the recipes of the derived pictures, under "cards" and "champions".
  Roster(Catalog& catalog, Terms& terms, const Painter& painter, Fields pictures)
      : catalog_(catalog), terms_(terms), painter_(painter), pictures_(std::move(pictures)) {}

  void AddCard(const std::string& cardId, Fields card);
  void AddChampion(const std::string& id, Fields champion);
  // Adds the two lists of champions, once all champions are in.
  void AddChampionLists();

  // Gold twins included.
  const JsonArray& cards() const { return cards_; }
  // Those that players can use.
  const JsonArray& champions() const { return champions_; }

 private:
  void AddCardTerms(const std::string& cardId, int id, Fields& card);
  void AddCardDefinition(const Fields& card);
  // Takes `figure` and `art` out of the entry, and adds the pictures of that group.
  void AddPictures(std::string_view group, const std::string& key, std::string_view nature, Fields& entry,
                   JsonObject variables);

  Catalog& catalog_;
  Terms& terms_;
  const Painter& painter_;
  Fields pictures_;
  UniqueNames names_;
  JsonArray cards_;
  JsonArray champions_;
  JsonArray botChampions_;
};

}  // namespace gemward::packer
