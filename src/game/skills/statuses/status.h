#pragma once

#include <memory>
#include <optional>

#include "game/data/cards/status_type.h"
#include "game/skills/statuses/lasting_effect.h"

namespace gemward {

class Creature;
class Status;
using StatusPtr = std::shared_ptr<Status>;

// A lasting effect on a creature. A keyword is just a Status of its type: the creature has the keyword for as
// long as it lists one. Only stat buffs and light seals have classes of their own.
class Status : public LastingEffect {
 public:
  using StatusType = gemward::StatusType;

  // Empty for None, and with a warning for the types that no rule gives.
  static StatusPtr CreateNewStatus(StatusType type);
  // The same, set up.
  static StatusPtr Create(StatusType type, int sourceId, Ref<Node> source = nullptr,
                          const StatusParams& params = {});
  // No value for a malformed record; an empty pointer for a sound one of a type that no rule gives.
  static std::optional<StatusPtr> FromRecord(std::string_view text);

  // The keyword names of card data. A miss gives "" or None, with a warning.
  static std::string StatusToName(StatusType type);
  static StatusType NameToStatus(std::string_view name);

  explicit Status(StatusType type);

  StatusType statusType() const { return type_; }
  // Whether the creature announces its arrival with the type's effect and a sound.
  bool isAnnounced() const;

  // A fresh one of this type, as an aura hands out. Empty for the types that no aura can give.
  virtual StatusPtr GetACopy() const;
  void SetupParam(int newSourceId, Ref<Node> newSource, const StatusParams& params = {}) override;
  void ApplyEffect() override;
  void EndEffect() override;
  void OnPrepareTurnEnd();

  // A stackable status absorbs later ones of its type, and something happens once the stack is full.
  virtual bool isStackable() const { return false; }
  virtual void UpdateEffect(const Status& newStatus) {}
  virtual bool IsStackFull() const { return false; }
  virtual void StackFullfill() {}

  // Blocks a turn (-1 for any number), shields broken, health kept by Gut, or the stacks of a light seal.
  int value = 0;
  Ref<Node> vfxObject;

 protected:
  void ParamToDict(StatusRecord& record) const override;
  bool DictToParam(const StatusRecord& record) override;
  Creature& carrier() const;

 private:
  StatusType type_;
};

}  // namespace gemward
