#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "server/backend/password.h"
#include "server/backend/rules.h"
#include "server/backend/store/account_store.h"
#include "server/backend/store/budget_store.h"
#include "server/backend/store/friend_store.h"
#include "server/backend/store/match_store.h"
#include "server/backend/store/presence_store.h"
#include "server/backend/store/request_store.h"
#include "server/backend/store/reward_store.h"
#include "server/backend/store/shop_store.h"
#include "server/service.h"

namespace gemward::server {

class Attributes;
class Listener;

// Asks a provider ("FB" or "GY") whose credential this is. It gives the provider's id of that person,
// or nothing. It may wait for the network, and is called on any thread.
using SignInVerifier =
    std::function<std::optional<std::string>(const std::string& provider, JsonView credential)>;

struct BackendOptions {
  // In place of server.json in the bundle folder.
  std::optional<Json> content;
  PasswordCost passwordCost = PasswordCost::Interactive();
  // Makes the ids of new accounts repeatable. Secrets never depend on it.
  std::optional<uint64_t> idSeed;
  // Without one, signing in through a provider is refused as not available.
  SignInVerifier verifier;
};

// The service that keeps the accounts and decides what players gain and pay. Each request is one
// transaction, committed before its reply.
class Backend final : public Service {
 public:
  // Throws when the content or the database is unusable.
  Backend(ServiceHost& host, const Settings& settings, BackendOptions options = {});
  ~Backend() override;

  void Open(ConnectionId connection, const std::string& peer, net::Time now) override;
  void Receive(ConnectionId connection, net::Message message, net::Time now) override;
  void Close(ConnectionId connection, net::Time now) override;
  void Tick(net::Time now) override;

  // The rest is for whoever holds the server, on the backend's thread.

  // Throws when nobody has that user id.
  Account AccountOf(const std::string& userId);
  void EditAccount(const std::string& userId, const std::function<void(Account&)>& edit);
  // Replaces the value of the content that a JSON pointer names, and throws when there is none:
  //   backend.Configure("/notices/properties/EnterGameCheck/minVer", 2);
  void Configure(std::string_view pointer, Json value);
  // Tells the player's connections that an invitation waits, unless the player has turned that off.
  void AnnounceFriendMatch(const std::string& userId);

 private:
  struct Session {
    std::string peer;
    // Set while a player is signed in.
    std::optional<int> account;
    std::string tokenDigest;
  };

  // A request on its way to its one reply.
  struct Request {
    ConnectionId connection = 0;
    int64_t id = 0;
    net::Time now;
    // When its answer is due, from when it arrived, where the database bounds its waits.
    std::optional<std::chrono::steady_clock::time_point> deadline;
    // Why the ledger books what the request changes: the event's key, or the kind of request.
    std::string cause;
    // A copy, which replaces the connection's once the transaction has been committed.
    Session session;
    // Pushed to the account's connections at that same moment.
    std::optional<JsonObject> push;
    // Pushed to other accounts' connections then.
    std::vector<std::pair<int, JsonObject>> pushesToOthers;
    // Where the player's game named the request by an id of its own, and its reply is to be kept under it
    // for the same request sent again: the id, what the request asked for, whose it is, and whether this is
    // a try after the first, which claims the id before it runs. See RequestStore.
    std::string keptAs;
    std::string digest;
    int keptFor = 0;
    bool isSentAgain = false;
  };

  // Empty when the reply is left to a later step.
  using Outcome = std::optional<JsonObject>;
  using Step = std::function<Outcome(Request&)>;

  // A request that waits for its turn.
  struct Pending {
    ConnectionId connection = 0;
    net::Message message;
    net::Time now;
    std::optional<std::chrono::steady_clock::time_point> deadline;
  };

  // The requests of one connection, in order, and whose turn they take: the account's, or the connection's
  // own before it signs in; and within the turn of which address.
  struct Line {
    std::string owner;
    std::string peer;
    std::vector<Pending> requests;
  };

  // An address whose requests wait: its owners take its turns in turn, and each owner's lines take the
  // owner's. An address that is not counted, such as loopback, is one for each owner. A line and an address
  // last only while they have requests waiting, most often a single one, so their queues are vectors, which
  // take no memory until something is queued, and are short: a line holds no more than an account may have
  // waiting, and an address no more owners than it may have requests waiting.
  struct Peer {
    std::vector<std::string> owners;
    std::map<std::string, std::vector<ConnectionId>> lines;
    size_t waiting = 0;
  };

  // A request's next step, from its message or after its slow work; the request takes its connection's
  // session when its turn comes.
  struct Turn {
    Request request;
    Step step;
  };

  // Answers several waiting requests, those whose slow work is done and then one from each address in turn,
  // and commits them together.
  void AnswerWaiting(net::Time now);
  void ScheduleAnswer();
  std::optional<Turn> TakeTurn();
  std::optional<Pending> TakeNext();
  // Counts off requests of the owner's that wait no longer, taken or dropped. True when the address has none
  // left waiting, and is forgotten.
  bool ForgetWaiting(const std::string& owner, const std::string& peer, size_t count);
  // Takes the connection's line out of its owner's turns, once it has no requests left or has gone.
  void LeaveTurns(ConnectionId connection, const Line& line);
  // The key of whose requests a connection's are: its account's, or its own before it signs in.
  std::string OwnerOf(ConnectionId connection) const;
  // Once a request of the owner's has waited for a lock that another holds to the database's bound, as under
  // an operator's open transaction: its requests are answered `busy` without being run for as long as the
  // database may keep one waiting, since each would only wait as long again, and the server's other players
  // with it. Its next request after that finds out alone whether the lock has gone.
  void HoldUp(const std::string& owner);
  bool IsHeldUp(const std::string& owner) const;
  // Answers the waiting requests whose answer is due, with nothing done: each arrived longer ago than the
  // database may keep it.
  void RefuseOverdue();
  // Runs `work` off the backend's thread, and then answers with `step` among the waiting requests.
  Outcome AnswerAfter(const Request& request, std::function<void()> work, Step step);
  Outcome Dispatch(Request& request, const net::Message& message);
  Outcome RunEvent(Request& request, JsonView body);
  // The reply that the account's request of this id had the first time, when it has been answered. Notes
  // what a first answer is to be kept under, and claims the id for one sent again.
  Outcome Recall(Request& request, JsonView body, int account);
  // Within the request's transaction, once it has been answered: its reply, under its id, where it changed
  // anything or claimed its id.
  void KeepReply(const Request& request, const JsonObject& reply);
  Account SignedIn(const Request& request, bool admitBanned = false);
  // To the account's connections on this server; those on the others hear of it from the database.
  void Push(int account, const JsonObject& data);
  // Within the request's transaction: what the other servers that share the database are to do once it has
  // been committed, with the account's connections there and with the rooms there.
  void AnnouncePushes(const Request& request);
  void AnnouncePush(int account, const JsonObject& data);
  void AnnounceEndOfAccess(const std::string& userId, net::Time since);
  // Does with this server's connections and rooms what the other servers have announced.
  void HearOtherServers();
  bool IsOnlineHere(int account) const;
  // Here or on another server that shares the database.
  bool IsOnline(int account, net::Time now);
  // Notes that the account may have come online here or gone.
  void NotePresence(std::optional<int> account);
  // Tells the database who is online here, and that the server still runs.
  void KeepPresence(net::Time now);
  // Stores the time of the account's logout that waits, in a transaction of its own. One that other
  // transactions kept getting in the way of, or that the database was away for, waits for the next tick.
  // False when it waits.
  bool StoreLogout(int account);
  // Of those that wait, at most `most`, in turn from where the last call stopped, up to the first that has to
  // wait again: the requests wait behind them. False when one has to. Those of accounts held up are passed
  // over until their hold has passed.
  bool StoreLogouts(size_t most);
  // Ends the room access of the accounts banned since the last look, such as by an operator's hand in the
  // database.
  void EndAccessOfTheBanned();

  JsonObject ReadProperty(const Request& request, const Attributes& fields);
  JsonObject RegisterPush(const Request& request, const Attributes& fields);

  // sign_in.cpp
  JsonObject SignInByDevice(Request& request, const Attributes& fields);
  Outcome SignInByPassword(const Request& request, const Attributes& fields);
  Outcome SignInByProvider(const Request& request, JsonView body);
  JsonObject ConnectIdentity(Request& request, const std::string& provider, const std::string& digest,
                             JsonView body);
  JsonObject Resume(Request& request, const Attributes& fields);
  JsonObject DescribeLogin(const Request& request);
  JsonObject SignOut(Request& request);
  JsonObject ChangeDetails(const Request& request, const Attributes& fields);
  Outcome SetUpPassword(const Request& request, const Attributes& attributes);
  int CreateAccount(const Request& request, const Attributes& fields);
  JsonObject Admit(Request& request, int id, bool isNew);
  void CountPasswordAttempt(const Request& request, const std::string& subject);

  ServiceHost& host_;
  const Settings& settings_;
  BackendOptions options_;
  Json content_;
  Rules rules_;
  std::unique_ptr<Database> database_;
  AccountStore accounts_;
  MatchStore matches_;
  FriendStore friends_;
  RewardStore rewards_;
  ShopStore shop_;
  BudgetStore budgets_;
  RequestStore requests_;
  BudgetStore::Budget signUps_;
  std::mt19937_64 ids_;
  // Of this server among those that share the database, for as long as it runs.
  std::string serverName_;
  PresenceStore presence_;
  // Null when no other server shares the database.
  std::unique_ptr<Listener> listener_;
  // The accounts whose connections here have changed since the database was last told.
  std::set<int> presenceChanged_;
  // The times of the logouts here that have not been stored yet, by account.
  std::map<int, net::Time> logouts_;
  // The account whose logout was tried last, and when the next are tried.
  int lastLogoutTried_ = 0;
  net::Time nextLogouts_;
  net::Time nextBeat_;
  // When who is online here is tried again, after another's lock held it up.
  net::Time presenceRetryAt_;
  net::Time nextBudgetPrune_;
  std::map<ConnectionId, Session> sessions_;
  std::map<ConnectionId, Line> lines_;
  std::map<std::string, size_t> waitingByOwner_;
  std::map<std::string, Peer> peers_;
  // The addresses with requests waiting, in turn.
  std::deque<std::string> turns_;
  // Requests whose slow work is done, in the order in which it was.
  std::deque<Turn> continued_;
  // Slow work that the requests of the transaction under way asked for, started once it has been committed.
  std::vector<std::pair<std::function<void()>, std::function<void(net::Time)>>> slowWork_;
  size_t waiting_ = 0;
  bool isAnswerDue_ = false;
  // Those that were banned at the last look; none before the first, which is at the start.
  std::set<std::string> banned_;
  net::Time nextBanLook_;
  // Until when each request runs in a transaction of its own, which holds fewer of the database's locks,
  // since the database was last short of its memory for them.
  net::Time requestsAloneUntil_;
  // By owner, until when its requests are answered `busy` without being run, since one met a lock; once that
  // has passed, and until one of them has run to its answer, each runs alone.
  std::map<std::string, std::chrono::steady_clock::time_point> heldUp_;
};

// The ServiceFactory of a real server.
std::unique_ptr<Service> MakeBackend(ServiceHost& host, const Settings& settings);

}  // namespace gemward::server
