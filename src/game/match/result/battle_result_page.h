#pragma once

#include <vector>

#include "game/data/items/reward_data.h"
#include "game/data/profile/player_profile.h"
#include "game/match/game_scene_mgr.h"

namespace gemward {

class Animator;
class Image;
class NumberAnimation;
class RankBadge;
class Text;

// The page that shows what a match has brought. Its button leaves the battle scene.
class BattleResultPage : public Component {
 public:
  void Describe(Binder& binder) override;

  // With the profile as it was before the match.
  void Init(const std::string& champID, const PlayerProfile& myProfile, BattleMode battleMode,
            std::vector<RewardData> rewards);
  void ShowResult(GameSceneMgr::EndGameState result, bool isRanking, int addRankScore, int addPlayerEXP,
                  int addGoldCoin, int addSilverCoin, BattleMode battleMode);

 private:
  // A total that counts by a gain.
  struct Tally {
    void Describe(Binder& binder);
    // At once, without counting.
    void Show(int value) const;
    void SetGain(int amount);

    Ref<NumberAnimation> total;
    Ref<Text> addText;
    int gain = 0;
  };

  // How far it is to the next rank or level.
  struct Progress {
    void Describe(Binder& binder);
    // Without a `span` there is no next one.
    void Show(int points, std::optional<int> span) const;

    Ref<Image> bar;
    Ref<Text> nextText;
  };

  void OnScoreComponentReady() { StartRoutine(OnScoreUpdate()); }
  void OnConfirmClicked() { GameSceneMgr::instance->LeaveGameScene(); }
  Routine OnScoreUpdate();
  // Counts the total from `from` by the gain.
  void Count(const Tally& tally, int from) const;
  // Moves a bar by the gain, calling `reach` with each value on the way.
  Tween Walk(int from, int gain, std::function<void(int)> reach);
  void ReachRankScore(int score);
  void ReachEXP(int exp);
  void ShowRank();
  void ShowLevel();
  void ChangeBadge();

  Ref<Animator> animator_;
  Ref<Image> resultImg_;
  Ref<Text> resultText_;
  Sprite winResultImg_;
  Sprite loseResultImg_;
  Ref<Image> charImg_;
  Ref<RankBadge> rankBadge_;
  Ref<Text> rankText_;
  Ref<Text> winStreakText_;
  Ref<Text> playerLvTxt_;
  Tally rankScore_, exp_, goldCoin_, silverCoin_;
  Progress rankProgress_, levelProgress_;
  float barAnimationTime_ = 1;

  // As far as the page has counted.
  PlayerProfile myProfile_;
  std::vector<RewardData> rewards_;
  int oldWinStreak_ = 0;
  Tween badgeChange_;
};

}  // namespace gemward
