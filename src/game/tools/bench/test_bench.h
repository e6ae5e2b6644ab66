#pragma once

#include "engine/assets/asset_types.h"
#include "engine/scene/component.h"
#include "game/data/cards/card_data.h"

namespace gemward {

class Animator;
class CardForUI;
class InputField;
class TestPawn;
class Text;

// The bench's effects preview: a click on the backdrop plays the current effect there, the arrows step
// through the effects, and so do the keys z and x or the arrow keys; space plays it in the middle.
class GameManager : public Component {
 public:
  void Describe(Binder& binder) override;
  int index() const { return index_fx_; }
  void Step(int by);

 private:
  void Start() override;
  void Update() override;
  void ShowCaption();
  void Play(Vec3 where);
  static void SendGo(Ref<Node> target);

  Ref<Text> text_fx_name_;
  std::vector<Template> fx_templates_;
  Ref<Node> leftArrow_;
  Ref<Node> rightArrow_;
  int index_fx_ = 0;
};

// An arrow as five lines: its shaft, and four lines of its head.
struct DrawGizmosArrow {
  struct Line {
    Vec3 from;
    Vec3 to;
  };
  static std::vector<Line> ForDebug(Vec3 pos, Vec3 direction, float arrowHeadLength = 0.25f,
                                    float arrowHeadAngle = 20);
};

// Shows arrows of DrawGizmosArrow as thin world lines.
class DebugArrows : public Component {
 public:
  void Describe(Binder& binder) override;

 private:
  void Start() override;

  Template lineTemplate_;
  std::vector<Vec3> arrows_;  // a start and a direction for each
};

// Missiles that fly to a target along curves that bend each their own way.
class BezierTest : public Component {
 public:
  void Describe(Binder& binder) override;
  void OnClick();
  int launched() const { return launched_; }
  int arrived() const { return arrived_; }

 private:
  Routine MultiMissle(float duration, int amount);
  Routine MissleAnimation(Ref<Node> missile, std::vector<Vec3> points, float duration);

  Ref<Node> startObj_;
  Ref<Node> controlObj_;
  Ref<Node> endObj_;
  Template muzzleTemplate_;
  Template missleTemplate_;
  Template explosionTemplate_;
  Vec3 upVector_{0, 0, -1};
  float speed_ = 0.3f;
  int amount_ = 100;
  int launched_ = 0;
  int arrived_ = 0;
};

// Buttons that add cards to the bench's two hands, take them away, lay them out and show the fatigue card.
// They change a hand only in a tool scene.
class HandsDebug : public Component {
 public:
  void Describe(Binder& binder) override;

  void AddCardToMyHand();
  void AddCardToEnemyHand();
  void RemoveCardFromMyHand();
  void RemoveCardFromEnemyHand();
  void FitMyCard();
  void FitEnemyCard();
  void ShowMyFatigueCard();
  void ShowEnemyFatigueCard();
  int handSize(bool mine) const { return (mine ? myHand_ : enemyHand_)->childCount(); }
  int fatigueCount(bool mine) const { return mine ? myFatigue_ : enemyFatigue_; }

 private:
  bool Allowed() const;
  void Add(bool mine);
  void Remove(bool mine);
  void Fit(bool mine, bool withAnimation);
  void ShowFatigue(bool mine);

  std::string demoCardId_;
  Template cardTemplate_;
  Template cardBackTemplate_;
  Ref<Node> myHand_;
  Ref<Node> enemyHand_;
  Ref<Node> fatigueCard_;
  Ref<Text> fatigueDamage_;
  Ref<Animator> fatigueAnimator_;
  float cardSpacing_ = 1;
  int myFatigue_ = 0;
  int enemyFatigue_ = 0;
};

// Sets the engine's target frame rate from a typed number.
class TargetFrameTesting : public Component {
 public:
  // A rate outside these would stall the frame loop or spin it.
  static constexpr int kLowestRate = 10;
  static constexpr int kHighestRate = 240;

  void Describe(Binder& binder) override;
  void Confirm();

 private:
  void Start() override;
  void Update() override;

  Ref<Text> currSettingText_;
  Ref<InputField> inputField_;
  Ref<Text> placeholder_;
};

// Logs which object a click reached, and the root above it.
class TestInput : public Component {
 public:
  void Describe(Binder& binder) override;
  void OnCanvasItemClick(Ref<Node> source);
};

// Shows or hides its own object.
class DebugSetActive : public Component {
 public:
  void Describe(Binder& binder) override;
  void SetActive(bool active) { node().SetActive(active); }
  void SwitchActive() { node().SetActive(!node().activeSelf()); }
};

// Shows one card on a pawn when the scene starts.
class ForceUpdatePawnCardData : public Component {
 public:
  void Describe(Binder& binder) override;

 private:
  void Start() override;

  std::string cardId_;
  Ref<TestPawn> pawn_;
};

}  // namespace gemward
