#pragma once

#include "game/board/creature.h"

namespace gemward {

struct ChampionData;

// A side's hero. The side's PlayerInfo counts its shields; it draws them and lets them soak damage.
class Champion : public Creature {
 public:
  void Describe(Binder& binder) override;

  void InitUI(std::shared_ptr<const ChampionData> data, Side side);
  // A missing sprite is ignored.
  void SetFrameSprite(const Sprite& sprite);
  void SetChampBgSprite(const Sprite& sprite);
  // The health and the shields stay hidden until the intro is over.
  void ShowIconNVal();
  const std::shared_ptr<const ChampionData>& GetChampData() const { return champData_; }

  bool GetCanAtk() const override { return false; }

  // Past the shields, as skills and fatigue deal it.
  void ReceiveDirectDamage(int value);
  // A shield takes all of it, and breaks.
  void ReceiveDamage(int value, int attackerPid, bool playVfx = true,
                     const std::string& onHitVFXName = {}) override;
  // A pawn's attack: each shield soaks one point, and `breakerVal` of them break.
  void ReceiveBreakerDamage(int atkVal, int breakerVal);

  int GetShieldCount() const;
  // `shieldCount` is the count before the change.
  void ChangeShieldDisplay(int shieldCount, int addValue, bool showEffect);
  void SetShieldDisplay(int shieldCount);

  // Shatters the portrait. The match is told when that is over.
  void PlayDefeat();

  Event<> onReceiveDamage;

 private:
  Color HighlightColor(HighlightState state) const override;
  void LoseHealth(int value);
  void QueueShieldExplosion() const;
  void FireDamageTriggers(int value);
  void CheckGamePhase() const;
  void Shatter();
  void AnimationEnded();

  std::shared_ptr<const ChampionData> champData_;

  Ref<Animator> animator_;
  Ref<Node> champMaskObj_;
  Ref<Image> portrait_;
  Ref<Image> frameSprite_;
  Ref<Image> background_;
  Ref<Text> nameText_;
  std::vector<Ref<Node>> iconsAndValues_;
  std::vector<Ref<Node>> shieldObjs_;
  Ref<Text> shieldValue_;  // for a count beyond the shields that can be drawn
  Template shieldGenEffect_;
  Template shieldDestroyEffect_;
  Template defeatEffect_;
};

}  // namespace gemward
