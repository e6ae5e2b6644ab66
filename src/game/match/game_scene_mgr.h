#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/asset_types.h"
#include "game/cards/card_overrides.h"
#include "game/cards/deck/deck_position.h"
#include "game/data/config/battle_mode.h"
#include "game/match/match_hold.h"
#include "game/match/side.h"
#include "game/match/zones/card_picks.h"
#include "game/online/match/game_turn_mgr_listener.h"

namespace gemward {

class ActionLog;
class Announcement;
class BattleResultPage;
class Board;
class CanvasGroup;
class Card;
class CardPreviewController;
class ChampIntro;
class Champion;
class Creature;
class Deck;
class EmotePanel;
class EndTurnButton;
class FatigueCard;
class GameRoomManager;
class HandsController;
class InGameMainMenu;
class ManaZone;
class Pawn;
class PlayerCardStatusBox;
class PlayerController;
class PlayerInfo;
class PlayerProfile;
class PlayerStatusPopup;
class SelectCardPanel;
class SwapCardPanel;
class Text;
class TimerBar;
struct CardData;
struct SkillData;

// The manager of the battle scene. It owns the state of the match, leads it from the opening through the
// turns to its result, writes every move and applies every move. Its sources are in scene/ and zones/.
class GameSceneMgr : public Component, public IGameTurnMgrListener {
 public:
  enum class GameState { None, StartingGame, DrawingCard, MyTurn = 4, EnemyTurn, EndGame };
  enum class EndGameState { Win, Lose, Draw, Suspend };

  struct ChampionVisualData {
    Template championSkillObj;
    Template battleCharacterObj;
    Template cutinObj;
  };

  // What a skill came to, so that the opponent's client can repeat it without choosing anything.
  struct SkillOutcome {
    std::string cardId;
    bool isMine = true;
    std::string actionInfo;
    // As target texts.
    std::vector<std::string> targets;
    // All that the player chose, including those that were filtered out since.
    std::vector<std::string> chosenTargets;
    std::string source;
    bool isConditionMet = true;
    int insightVal = -1;
    Json extraData;
  };

  static inline Instance<GameSceneMgr> instance;

  GameSceneMgr();
  ~GameSceneMgr() override;
  void Describe(Binder& binder) override;

  // ---- The sides and the state of play (scene/queries.cpp)

  Deck& deck(Side side) const { return *decks_[side]; }
  HandsController& hand(Side side) const { return *hands_[side]; }
  PlayerInfo& info(Side side) const { return *infos_[side]; }
  Champion& champion(Side side) const { return *champions_[side]; }
  const PlayerProfile& profile(Side side) const;
  Side turnOwner() const;
  bool IsMyTurn() const { return IsMine(turnOwner()); }
  int PlayerIdOf(Side side) const;
  Side SideOfPlayer(int playerId) const;
  bool IsSinglePlay() const;
  // Whether this client fires the triggers and makes the random choices of the present turn.
  bool IsActingClient() const { return IsMyTurn() || IsSinglePlay(); }

  // No action runs or waits, no move is replayed or waits to be replayed or raised, and nothing holds the
  // match.
  bool IsIdle() const;
  // The side's turn has begun and is not ending, and the match is idle.
  bool CanAct(Side side) const;
  bool HasEnded() const override { return myGameState == GameState::EndGame; }
  int GetRoundNum() const { return roundNum; }
  BattleMode battleMode() const;
  // Of the clock of the device; 0 until the match has started.
  int64_t gameStartMillis() const { return gameStartMillis_; }
  bool CanTakeSilverCoin() const;

  // Marks the cards, the champion skill and the pawns that the turn's owner can use now.
  void RefreshUsable();
  // The term's text, with the card's name for its {0}.
  void AddLog(std::string_view term, const CardData& card);
  void AddLog(std::string_view line);
  void ShakeCamera();
  void ShowCardStatusBoxes();
  void HideCardStatusBoxes();

  // ---- Sending and receiving moves (scene/move_table.cpp)

  // The computer on its turn, else the local player.
  Side sendingSide() const { return IsSinglePlay() ? turnOwner() : Side::Mine; }
  void SendMove(EventCode code, const Json& move = nullptr);
  // Whether the move was made on another client, and so has yet to happen here.
  bool IsFromPeer(int senderId) const;
  void OnMove(EventCode code, JsonView move, int senderId) override;
  // The opponent's skill that has just been replayed makes that pawn attack, in the move that comes next.
  void AllowSkillAttack(int attackerUniqueId);

  // ---- Set-up (scene/set_up.cpp)

  void OnRoomPropertiesChanged(const net::Properties& changes) override;
  Routine LoadChampionVisual(std::string championId);
  void ShowCannotFindEnemy();
  void OnPlayerNotInRoom();

  // ---- The opponent's presence (scene/presence.cpp)

  // The opponent has sent no pulse for a moment; always so in single play. Meanwhile this client runs the
  // opponent's turn-bound effects itself.
  bool isEnemyNotConnecting() const;
  // Watches the opponent's pulses, unless a watch runs already, and sends this client's own.
  void EnemyOnlineCounter();
  void StopOnlineCounter();
  // Once this client has dropped too often it leaves the match, and does not reconnect.
  bool CheckIsReachedMaxDisconnectCount();
  // The account has signed in on another device: a match that has begun is conceded.
  void OnMultiLoginDetected();
  void OnOtherPlayerDisconnected() override;

  // How often each player has gone silent for long, as the other client has counted.
  int enemyDisconnectCount = 0;
  int myDisconnectCount = 0;

  // ---- Emotes (scene/emotes.cpp)

  void ToggleEmotePanel(bool isShown);
  void SendEmots(const std::string& emoteId);
  Ref<EmotePanel> emotePanel;

  // ---- Recovery from a snapshot (scene/recovery.cpp)

  // Saves the present state for the room. `needRecover`: the other player waits for it, and this client's
  // state may not be saved again until it has rebuilt itself.
  void SetSnapShot(bool needRecover);
  // The completions of a fetched snapshot: in this scene, and in a new one after a rejoin.
  void RecoverBySnapShotInGame(bool result, JsonView data);
  void RecoverBySnapShot(bool result, JsonView data);
  // Fetches the room's snapshot, and rebuilds from it in the way that fits this client.
  void FetchSnapshotAndRecover();
  // A rejoined scene has no match to apply counted moves to until it has rebuilt one; the snapshot holds
  // their result.
  bool AcceptsCountedMoves() const override { return !isRejoin && !isRebuilding_; }

  // ---- Reconnection (scene/reconnection.cpp)

  // Freezes the match and tries to get back into the room, then to recover the match.
  void OnDisconnected() override;

  // ---- The opening (scene/opening.cpp)

  // Deals the local starting hand and offers to swap cards of it.
  void InitialDraw();
  // Puts the card under the local deck and gives the one from its top.
  std::string SwapCard(const std::string& cardId);
  void ConfirmInitialCards(const std::vector<std::string>& cardIds) { ConfirmHand(Side::Mine, cardIds); }

  // ---- Turns (scene/turns.cpp)

  void StartTurn();
  void EndTurnOnClick();
  void Timeout();
  void EndTurnTrigger();
  void CheckGamePhase();

  // ---- The main moves (scene/plays.cpp, scene/skill_moves.cpp). Each reports what the acting side has done.

  void UseCard(int placeIndex, int cardUniqueId, int mana);
  void EvolvePawn(const std::vector<int>& pawnIds, int cardUniqueId, int mana, bool isSpecial);
  void PawnAttack(int attackerId, int targetId, bool isMainAction);
  void PawnAttackChamp(int attackerId, bool isMainAction);
  void ChampUseSkill(const Json& parameters);
  void SendChampionSkillInfo(JsonObject info, bool sendAtOnce);
  // The next skill that is reported carries this spell and its cost.
  void SetUseSkillCard(int cardUniqueId, int mana) { usedSkillCard_ = {cardUniqueId, mana}; }
  void UseSkill(const SkillData& skill, const SkillOutcome& outcome);
  // Registers those of the card's skills that wait for a moment of the match.
  void AddSkillTrigger(int pawnUniqueId, const std::string& cardId);

  // ---- Moving cards between zones (zones/). Call these on the acting client only. Each makes its random
  // choices and sends a move, which has been applied by the time it returns; what is shown holds the match.

  std::vector<std::string> GetCardIdList(Side side, Zone zone) const;
  int GenerateCardUniqueId() { return nextHandCardId++; }

  void StartTurnDrawCard(Side side);
  // An empty deck gives a fatigue card.
  void DrawCardFromDeck(Side side, bool isStartTurnDraw = false);
  // These two do nothing when the deck has no such card.
  void DrawSpecificCardFromDeck(Side side, const std::string& cardId, bool isRandom);
  void DrawSpellFromDeck(Side side);

  // New cards. The effect "heroHunter" replaces the hand's own.
  void AddSpecificCardToHandByID(Side receiver, const std::vector<std::string>& cardIds,
                                 CardOverrides overrides = {}, const std::string& cardGenVfx = {});
  void AddSpecificGraveyardCardToHandByID(Side receiver, const CardPicks& picks,
                                          CardOverrides overrides = {});
  void AddSpecificManaCardToHandByID(const CardPicks& picks, CardOverrides overrides = {});

  void AddSpecificCardToDeckByID(Side receiver, const std::string& cardId, DeckPosition position);
  void AddSpecificGraveyardCardToDeckByID(Side receiver, const CardPicks& picks, DeckPosition position);
  // After the caller has reordered the deck.
  void SyncDeckData(Side side, bool isProphetSkill);
  // Shows a deck card to both players. `extraInfo` may hold "toHand", else "placeAt" (0 top, 1 bottom), and
  // the "LostGuardianSkill" result.
  void ReviewDeckCard(Side side, int deckIndex, const JsonObject& extraInfo);

  // A random shield, unless an index is given.
  void PutShieldToHand(Side side, bool isShieldExplode, std::optional<int> shieldIndex = {});
  void DestroyShield(Side side);
  void RandomExchangeShieldWithHand(Side side);
  void DrawAndAddToShield(Side side);
  void DrawAndAddToShieldByIndex(const CardPicks& picks);
  void AddSpecificGraveyardCardToShieldByID(const CardPicks& picks);

  // Summons at the right end of the side's row, for which the caller leaves room.
  void SpecialSummon(Side side, const std::vector<std::string>& cardIds, std::optional<PawnStats> stats = {});
  // From either deck, or from that side's own graveyard, mana or hand. Only a graveyard takes an effect.
  void SpecialSummonFromZone(Side side, const CardPicks& picks, const std::string& summonVFXName = {});
  // One picked card comes back as that many pawns.
  void ReviveFromGraveyard(const CardPicks& pick, int copies, PawnStats stats, int deathCount,
                           const std::string& summonVFXName);
  void TurnPawn(const std::vector<Ref<Pawn>>& pawns, const std::string& cardId,
                std::optional<PawnStats> stats, const std::string& turnVfxName);

  // Reports a hand card that the local player has put into the mana zone, or puts in one of the computer's.
  void AddMana(Side side, int cardUniqueId);
  void AddManaByCardId(Side side, const std::string& cardId, bool isUsable);
  void AddManaByCardIdFromGraveyard(Side side, const std::string& cardId, bool isUsable);
  void DrawAndAddMana(Side side);
  // If there is room, the spell being cast becomes a spent gem and AddToGraveyard leaves it alone.
  void ManaCharger(Side side, const std::string& cardId);
  void RemoveMultipleMana(const CardPicks& picks);

  void DrawAndAddToGraveyard(Side side);
  // A spell whose skills have resolved.
  void AddToGraveyard(Side side, const std::string& cardId);

  // ---- The end (scene/game_end.cpp, scene/results.cpp)

  void ApplyConceal(bool isMine);
  // A move of the opponent's that this client's rules refuse is never played: it is logged, and the match
  // ends as the opponent's loss, as when the opponent stays away.
  void EndByOpponentFault(std::string_view what, JsonView move);
  void OnConcealClicked();
  void GameEnd(EndGameState result, bool isConceal);
  // A champion's death animation is over.
  void OnDeathAnimationEnded();
  void LeaveGameScene();

  // ---- The scene

  Ref<Board> board;
  Ref<ManaZone> manazone;
  Ref<CardPreviewController> previewController;
  Ref<FatigueCard> fatigueCard;
  Ref<SelectCardPanel> selectCardPanel;
  Ref<PlayerController> playerController;
  Ref<EndTurnButton> endTurnButton;
  Ref<SwapCardPanel> swapCardPanel;
  Ref<Node> overlayCanvas;
  // The buttons of the history and of the menu.
  Ref<CanvasGroup> overlayButtonCanvas() const { return overlayButtonCanvas_; }
  // The mana bars and the mana zone.
  Ref<CanvasGroup> dynamicsCanvasCG;
  // Absent until they have loaded, and if they fail to.
  Ref<TimerBar> timebar;
  Ref<ChampIntro> champIntro;
  Sprite champFrame;
  std::map<std::string, ChampionVisualData> ChampionVisualDict;

  // ---- The state of the match

  GameState myGameState = GameState::None;
  // The first turn is 1.
  int roundNum = 0;
  int nextHandCardId = 1;
  int publicCoinAmount = 0;
  bool isPlayerPlayFirst = false;
  // The turn's owner may still put a card into the mana zone.
  bool canAddMana = true;
  // No more input is taken for this turn.
  bool turnEnded = true;
  // Whether each side's draw at the start of this turn has been applied.
  PerSide<bool> isStartDrawn;
  // This client has come back to a running match.
  bool isRejoin = false;
  // Names the match to the backend.
  std::string roomName;
  std::optional<EndGameState> finalResult;

  Event<> onPrepareToStartTurn;
  // The side's turn is ending. Raised only on the client that plays that side.
  PerSide<Event<>> champSkillPrepareEndTurn;
  Event<int> onGamePhaseChanged;
  // For the champion skills whose moves these are, on both clients. The second has the skill's result.
  Event<Side> onProphetDeckSynced;
  Event<Ref<Card>, int> onGuardianCardReviewed;
  // Whatever is open over the board closes.
  Event<> onGameEnded;

 private:
  using MoveHandler = void (GameSceneMgr::*)(JsonView move, int senderId);

  struct UsedSkillCard {
    int uniqueId = -1;
    int mana = 0;
  };
  struct Gains {
    int addEXP = 0;
    int addGoldCoin = 0;
    int addRankScore = 0;
  };

  static MoveHandler HandlerOf(EventCode code);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OnApplicationQuit() override;

  // Set-up.
  Routine LoadSceneAsset();
  void SetUpScene(const Bundle& battleBundle);
  Routine ReportReady();
  Routine CountDownToStart();
  Routine PrepareStartGame();
  Routine UpdatePlayerBeforeBattle();
  void SetUpDeck(Side side);
  void OnGameStart(JsonView move, int senderId);
  Routine GameStart();

  // The opponent's presence.
  Routine WatchEnemyPulse();
  void OnReceiveEnemyPulse(JsonView move, int senderId);
  void OnMyDisconnectCountChanged(int count);
  Routine ShowMyDisconnectCount();
  // This client leaves the match for good, having dropped too often.
  void LeaveForMaxDisconnects();

  void OnSendEmots(JsonView move, int senderId);

  // Recovery.
  void OnEnemyRecoverStart(JsonView move, int senderId);
  void OnEnemyRecoverEnd(JsonView move, int senderId);
  void OnEnemyRecoverFailed(JsonView move, int senderId);
  void OnNonOwnerRecoverStart(JsonView move, int senderId);
  void ShowBlockPopup(const std::string& content);
  void HideBlockPopup();
  Routine WaitCurrentActionFinish();
  void SaveSnapshot(bool needRecover);
  void OnSaveMatchSnapshotFinished(bool needRecover, bool success);
  Routine SaveAgainLater(bool needRecover);
  // The opponent's moves have all been replayed.
  void OnReplayCaughtUp();
  Routine SaveWhenIdle(bool needRecover);
  void OnRecoverFailed();
  // The snapshot in a reply, once the match goes on and the opponent is there to resume it with; else
  // nothing, and the failure has been dealt with. `purpose` completes the warning for a missing one.
  std::optional<Json> SnapshotToResume(bool result, JsonView data, std::string_view purpose);
  Routine RecoverBySnapshotCoroutine(std::string snapshotString);

  // Reconnection.
  Routine Reconnect();
  Routine PrepareForRecoverInGame();
  // A recovery that has been asked for and does not come ends the match for this client.
  Routine BoundRecoveryWait();

  // The opening.
  void DecideWhoPlayFirst();
  void OnReceiveWhoPlayFirst(JsonView move, int senderId);
  void ShieldCardDraw(Side side);
  Routine SetUpPlayers();
  Routine PlayChampIntro();
  bool SkipsSwap() const;
  std::vector<std::string> DrawStartingHand(Side side);
  void ConfirmHand(Side side, const std::vector<std::string>& cardIds);
  void OnConfirmInitialCards(JsonView move, int senderId);
  Routine LayOutStartingHand(Side side, std::vector<std::string> cardIds);
  std::vector<int> StartingHandIds(Side side, size_t cardCount) const;
  void FinishInitialDraw();

  // Turns.
  void PrepareToStartTurn();
  Routine DisplayTurn();
  void BeginTurn();
  void TakeUpEnemyTurn();
  void BeginEndTurn();
  Routine EndTurn();
  Routine AskToEndTurn();
  void OnEnemyEndTurnCheck(JsonView move, int senderId);
  void OnEnemyEndTurnOnlineConfirm(JsonView move, int senderId);
  void OnPrepareEndTurn(JsonView move, int senderId);
  void OnNextTurn(JsonView move, int senderId);

  // The main moves.
  void OnCardUsed(JsonView move, int senderId);
  Routine PlayEnemyMinion(Ref<Card> card, int placeIndex);
  void OnEvolvePawn(JsonView move, int senderId);
  bool MayAttack(JsonView move, const Ref<Creature>& target);
  void OnPawnAttack(JsonView move, int senderId);
  void OnPawnAttackChampion(JsonView move, int senderId);
  void OnChampUseSkill(JsonView move, int senderId);
  void OnSendChampionSkillInfo(JsonView move, int senderId);
  void OnSkillUsed(JsonView move, int senderId);
  void SpendEnemyActive(JsonView move);
  Routine PlayEnemySpell(Ref<Card> card, Json move);
  void OnSkillTriggerAdded(JsonView move, int senderId);

  // Zones. False for a code that is none of theirs.
  bool OnZoneMove(EventCode code, JsonView move, int senderId);

  // The end.
  void OnConceal(JsonView move, int senderId);
  Routine WeighConcession();
  void CloseBattleControls();
  void CallOff(std::string_view reasonTerm, bool closeRoom);
  Routine FinishMatch(EndGameState result);
  void UpdateAfterGame();
  void OnAddEXPFinished(bool success, JsonView data);
  Routine ShowResult();
  Routine LoadResultEffect(bool isVictory);

  PerSide<Ref<Deck>> decks_;
  PerSide<Ref<HandsController>> hands_;
  PerSide<Ref<PlayerInfo>> infos_;
  PerSide<Ref<Champion>> champions_;
  PerSide<Ref<PlayerCardStatusBox>> cardStatusBoxes_;
  Ref<Node> bgContainer_;
  Ref<Node> battleResultEffectRT_;
  Ref<CanvasGroup> overlayButtonCanvas_;
  Ref<ActionLog> actionLog_;
  Ref<InGameMainMenu> inGameMainMenu_;
  Ref<BattleResultPage> battleResultPage_;
  Ref<Announcement> announcementPanel_;
  Ref<PlayerStatusPopup> enemyStatusPopup_;
  Ref<PlayerStatusPopup> myStatusPopup_;
  Ref<Node> blockPopup_;
  Ref<Text> blockPopupText_;
  std::string winBgmName_;
  std::string loseBgmName_;

  Ref<GameRoomManager> room_;
  std::unique_ptr<PlayerProfile> enemyProfile_;
  int64_t gameStartMillis_ = 0;
  int gameLength_ = 0;
  int currentGamePhase_ = 0;
  UsedSkillCard usedSkillCard_;
  Gains gains_;
  RoutineHandle endingTurn_;
  std::optional<bool> endTurnAnswer_;
  bool isManaChargerValid_ = false;

  // Each step of the opening and of the end takes effect once, however often it is set off.
  bool isGameSceneAssetReady_ = false;
  bool isPrepareStartGameCalled_ = false;
  bool isAllPlayerSceneReady_ = false;
  bool isStartMoveApplied_ = false;
  bool isChampsReady_ = false;
  PerSide<bool> isHandConfirmed_;
  PerSide<bool> initialDrawFinish_;
  bool isOnEndingTurn_ = false;
  // The opponent's pawn that the skill replayed last makes attack, when the skill makes one.
  std::optional<int> skillAttacker_;

  // Seconds since the opponent's last pulse.
  float pulseTimer_ = 0;
  RoutineHandle onlinePulseCoroutine_;
  bool onlinePulseStarted_ = false;
  bool isEnemyNotConnecting_ = false;
  // The opponent's silence has been counted, and the popup shows it.
  bool enemyStatusPopupShowing_ = false;

  // The other player has asked for a snapshot, and has not yet said that it has rebuilt from it.
  bool isWaitingRecover_ = false;
  // The snapshot that it waits for is to be saved once the moves that are queued have been replayed.
  bool isRecoverSaveDue_ = false;
  // The snapshot of the recovery under way has reached the backend, for the other player to rebuild from.
  bool isRecoverSaveOut_ = false;
  // Saves sent and not yet answered: a failed one is tried again while an earlier one may still be waiting.
  int savesInFlight_ = 0;
  bool isReconnectingGameTurnMgr_ = false;
  bool isRebuilding_ = false;
  bool isFetchingSnapshot_ = false;
  // Asked the other player once more for the snapshot, both having been away at once.
  bool hasAskedAgain_ = false;
  RoutineHandle routineSave_;
  // Bounds the wait for the snapshot of the recovery that this client asked for last.
  RoutineHandle recoveryWait_;
  bool isResultSaved_ = false;
  bool deathAnimationPlayed_ = false;
  bool isLeavingGameScene_ = false;
  std::string storyId_;
};

}  // namespace gemward
