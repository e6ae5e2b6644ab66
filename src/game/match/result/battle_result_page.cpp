/*
 * Shows the profile as it stood before the match, then counts the gains into it. The order is
 * fixed: Init fills in the old values, ShowResult sets the gains and triggers the animation, and
 * OnScoreComponentReady starts the counting routine. While a bar moves, the page's own copy of the
 * profile moves along with it, so rank, level and badge follow from the value reached at that
 * moment. The copy serves the display, and nothing here writes it back.
 */
#include "game/match/result/battle_result_page.h"

#include "engine/assets/binder.h"
#include "engine/widgets/canvas_group.h"
#include "engine/widgets/image.h"
#include "engine/widgets/text.h"
#include "game/data/champions/champ_data_manager.h"
#include "game/data/config/config_data_manager.h"
#include "game/menus/rewards/gift_receive_popup.h"
#include "game/online/platform/flurry_manager.h"
#include "game/ui/animation/number_animation.h"
#include "game/ui/items/rank_badge.h"
#include "game/ui/sound/sound_manager.h"

namespace gemward {
namespace {

constexpr float kBadgeOutSeconds = 0.6f;
constexpr float kBadgeInSeconds = 0.8f;

// Empty for the top rank.
std::optional<int> GetPlayerPointNeedInRank(int rank) {
  // The thresholds of the ranks are running totals, so the span is the difference of two: 100 and
  // 150 give 50. A rank that is itself absent from the table also gives an empty result.
  const auto& ranks = ConfigDataManager::instance->rankDataDic;
  if (!ranks.contains(rank) || !ranks.contains(rank + 1)) return std::nullopt;
  return ranks.at(rank + 1).expNeed - ranks.at(rank).expNeed;
}

// Unlike a rank's, the entry of the next level is used as the whole span, with nothing subtracted.
// It is empty when there is no next level.
std::optional<int> GetEXPNeedInLevel(int level) {
  const auto& levels = ConfigDataManager::instance->expDataDic;
  return levels.contains(level + 1) ? std::optional(levels.at(level + 1).expNeed) : std::nullopt;
}

}  // namespace

REGISTER_TYPE(BattleResultPage);

void BattleResultPage::Tally::Describe(Binder& binder) { FIELDS(total, addText); }

void BattleResultPage::Tally::Show(int value) const {
  total->numberText->SetNumber(value);
  total->SetObject(total->numberText);
}

// The format writes the sign for gains and losses alike, as in "+25" and "-10". A gain of 0 clears
// the text.
void BattleResultPage::Tally::SetGain(int amount) {
  gain = amount;
  addText->SetText(amount == 0 ? "" : fmt::format("{:+}", amount));
}

void BattleResultPage::Progress::Describe(Binder& binder) { FIELDS(bar, nextText); }

// With 30 points in a span of 120 the bar is a quarter full and the text says 90. The casts
// matter, as integer division would keep the bar at 0 until the span was complete. Without a span
// the bar is full and the text is a dash.
void BattleResultPage::Progress::Show(int points, std::optional<int> span) const {
  bar->fillAmount = span ? static_cast<float>(points) / static_cast<float>(*span) : 1;
  nextText->SetText(span ? std::to_string(*span - points) : "-");
}

void BattleResultPage::Describe(Binder& binder) {
  FIELDS(animator_, resultImg_, resultText_, winResultImg_, loseResultImg_, charImg_, rankBadge_, rankText_);
  FIELDS(winStreakText_, playerLvTxt_, rankScore_, exp_, goldCoin_, silverCoin_, rankProgress_,
         levelProgress_);
  FIELDS(barAnimationTime_);
  METHOD(OnScoreComponentReady);
  METHOD(OnConfirmClicked);
}

// The rank is worked out on the page's copy before ShowRank and the badge read it. An unknown
// champion leaves the portrait as it was.
void BattleResultPage::Init(const std::string& champID, const PlayerProfile& myProfile, BattleMode battleMode,
                            std::vector<RewardData> rewards) {
  myProfile_ = myProfile;
  myProfile_.UpdatePlayerRank();
  rewards_ = std::move(rewards);
  oldWinStreak_ = myProfile.GetWinStreak(battleMode);
  if (const ChampionDataPtr champion = ChampDataManager::instance->GetChampionDataById(champID)) {
    charImg_->sprite = champion->portrait;
  }
  rankBadge_->Show(myProfile_);
  rankScore_.Show(myProfile.playerRankScore);
  exp_.Show(myProfile.playerTotalEXP);
  goldCoin_.Show(myProfile.playerCoin);
  silverCoin_.Show(myProfile.playerSilverCoin);
  ShowRank();
  ShowLevel();
}

// Anything but a win is shown as a defeat. The gains must be set before the trigger, since the
// counting that follows the animation reads them.
void BattleResultPage::ShowResult(GameSceneMgr::EndGameState result, bool isRanking, int addRankScore,
                                  int addPlayerEXP, int addGoldCoin, int addSilverCoin,
                                  BattleMode battleMode) {
  const bool isWin = result == GameSceneMgr::EndGameState::Win;
  resultImg_->sprite = isWin ? winResultImg_ : loseResultImg_;
  resultText_->SetTerm(isWin ? "GameScene/Victory_Text" : "GameScene/Defeat_Text");
  const bool countsStreak = battleMode == BattleMode::Casual || battleMode == BattleMode::Ranking;
  // The old streak doesn't include this match, hence the + 1. A first win shows no streak, and a
  // win after 2 shows 3.
  if (isWin && countsStreak && oldWinStreak_ > 0) {
    winStreakText_->SetText(fmt::format("{} {}", oldWinStreak_ + 1, Translate("GameScene/Streaks_Text")));
  }
  // Outside ranking the gain is 0, which makes both Count and Walk return at once for the score.
  rankScore_.SetGain(isRanking ? addRankScore : 0);
  exp_.SetGain(addPlayerEXP);
  goldCoin_.SetGain(addGoldCoin);
  silverCoin_.SetGain(addSilverCoin);
  node().SetActive(true);
  animator_->SetTrigger("Show");
}

// Each total counts over the same time as its bar; only the bars and the coins hold the sequence up.
Routine BattleResultPage::OnScoreUpdate() {
  // The animation stands still until the speed goes back to 1 at the end, so whatever follows in
  // it waits for the counting.
  animator_->speed = 0;
  // Copied because Walk changes the score in the profile step by step, and both the total and the
  // bar need the starting value.
  const int rankScore = myProfile_.playerRankScore;
  Count(rankScore_, rankScore);
  // At the top rank, or with ranking disabled, the total still counts but no bar is awaited, so
  // the experience starts right away.
  if (GetPlayerPointNeedInRank(myProfile_.playerRank) && !GameConfigData::Get().isDisabledRanking) {
    co_await Walk(rankScore, rankScore_.gain, [this](int score) { ReachRankScore(score); });
  }
  const int exp = myProfile_.playerTotalEXP;
  Count(exp_, exp);
  if (GetEXPNeedInLevel(myProfile_.playerLv)) {
    co_await Walk(exp, exp_.gain, [this](int total) { ReachEXP(total); });
  }
  Count(goldCoin_, myProfile_.playerCoin);
  Count(silverCoin_, myProfile_.playerSilverCoin);
  // Coins have no bar to wait for, so the routine waits out the counting time itself, and skips
  // that when neither kind was gained.
  if (goldCoin_.gain > 0 || silverCoin_.gain > 0) co_await Seconds(barAnimationTime_);
  if (!rewards_.empty()) GiftReceivePopup::Create(node())->Setup(rewards_);
  animator_->speed = 1;
}

// The result can't fall below 0: a total of 15 with a gain of -20 counts down to 0. Without a gain
// there is neither sound nor animation.
void BattleResultPage::Count(const Tally& tally, int from) const {
  if (tally.gain == 0) return;
  SoundManager::instance->PlaySFX("resultCount");
  tally.total->animationTime = barAnimationTime_;
  tally.total->SetNum(std::max(from + tally.gain, 0));
}

// `t` runs from 0 to 1 and the step is cut to a whole number: from 100 with a gain of 30, halfway
// gives 115. The same value can come up in several frames, and one frame can skip values, so
// `reach` has to cope with both.
Tween BattleResultPage::Walk(int from, int gain, std::function<void(int)> reach) {
  if (gain == 0) return {};
  const auto show = [from, gain, reach = std::move(reach)](float t) {
    reach(std::max(from + static_cast<int>(static_cast<float>(gain) * t), 0));
  };
  return Tween::Run(this, barAnimationTime_, show).Ease(Ease::Linear);
}

// Compares the rank before and after the step, so a repeated score changes no badge. A rise also
// asks for the rating prompt, while a fall just swaps the badge.
void BattleResultPage::ReachRankScore(int score) {
  const int rankBefore = myProfile_.playerRank;
  myProfile_.SetRankScore(score);
  ShowRank();
  if (myProfile_.playerRank > rankBefore) ConfigDataManager::instance->needPromptRatePopup = true;
  if (myProfile_.playerRank != rankBefore) ChangeBadge();
}

// One step may pass several levels, and each is logged: going from 4 to 6 logs 5 and 6. The loop
// doesn't run when the level stays the same.
void BattleResultPage::ReachEXP(int exp) {
  const int levelBefore = myProfile_.playerLv;
  myProfile_.SetTotalEXP(exp);
  ShowLevel();
  for (int level = levelBefore + 1; level <= myProfile_.playerLv; ++level) {
    FlurryManager::LogEventToBoth(FlurryManager::KEY_PROGRESS, {{"Level", std::to_string(level)}});
  }
}

void BattleResultPage::ShowRank() {
  rankText_->SetText(ConfigDataManager::instance->GetRankText(myProfile_.playerRank));
  rankProgress_.Show(myProfile_.GetPlayerPointInRank(), GetPlayerPointNeedInRank(myProfile_.playerRank));
}

void BattleResultPage::ShowLevel() {
  playerLvTxt_->SetNumber(myProfile_.playerLv);
  levelProgress_.Show(myProfile_.GetPlayerCurrentLevelEXP(), GetEXPNeedInLevel(myProfile_.playerLv));
}

// A second rank change can come before the 1.4 seconds of the first are over, so the running
// sequence is killed before a new one starts. The badge is swapped while it is faded out, and the
// callback reads the profile at that moment, so it shows the latest rank. The fade in and the
// growth from 0 then run together.
void BattleResultPage::ChangeBadge() {
  const Ref<CanvasGroup> group = rankBadge_->GetComponent<CanvasGroup>();
  badgeChange_.Kill();
  badgeChange_ = Sequence(this)
                     .Append(group->FadeTo(0, kBadgeOutSeconds))
                     .AppendCallback([this] {
                       rankBadge_->Show(myProfile_);
                       rankBadge_->node().localScale = Vec3(0);
                     })
                     .Append(group->FadeTo(1, kBadgeInSeconds))
                     .Join(rankBadge_->node().ScaleTo(1, kBadgeInSeconds).Ease(Ease::OutElastic));
}

}  // namespace gemward
