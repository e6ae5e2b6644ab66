#include "server/backend/backend.h"

#include <algorithm>

#include "base/log.h"
#include "net/backend_protocol.h"
#include "server/backend/events/events.h"
#include "server/backend/store/backup.h"
#include "server/backend/store/database.h"
#include "server/settings.h"

namespace gemward::server {
namespace {

namespace protocol = net::backend;

using Clock = std::chrono::steady_clock;

constexpr net::Duration kBudgetPruneInterval = std::chrono::minutes(1);
constexpr size_t kMaxPushIdBytes = 1024;
constexpr size_t kMaxRequestIdBytes = 64;
// Requests that may wait: for one account, and on the whole server.
constexpr size_t kMaxWaitingForAnAccount = 64;
constexpr size_t kMaxWaiting = 8192;
// How often a transaction of requests runs again when another server's got in its way, before they are
// answered as busy.
constexpr int kTransactionTries = 8;
// Of the logouts that wait, those stored in one tick, each in a transaction of its own; and after one that
// had to wait again, as for a row that another holds, the pause before the next are tried.
constexpr size_t kLogoutsPerTick = 16;
constexpr net::Duration kLogoutPause = std::chrono::seconds(1);
// How long requests run one to a transaction once the database has been short of memory for their locks.
constexpr net::Duration kShortOfLocksTime = std::chrono::seconds(10);

// What a failure of the database does to the requests of the transaction that met it.
struct FailureHandling {
  // How often a transaction of several requests, and one of a single request, runs in all before its
  // requests are answered.
  int triesTogether;
  int triesAlone;
  // Whether several that fail so then run again each alone, so that the failure costs one of them and not
  // all; otherwise they are all answered.
  bool runsAlone;
  // What they are answered when no try is left.
  std::string_view refusal;
  // Whether the requests after them, and all those that wait, are answered `busy` there and then, rather
  // than each wait for a database that is away in turn.
  bool endsTheRest;
  // Whether a failure met within a request is that request's own: it is undone to the request's savepoint
  // and answered, and the others go on in the same transaction. Otherwise it fails the whole transaction.
  bool isTheRequests;
  // Whether a request that meets it alone, or within itself, holds up its owner: see Backend::HoldUp.
  bool holdsUpItsOwner;
};

// By DatabaseError::Kind, one case for each, so that a kind added is not left without its handling. A
// conflict with another transaction, or a database short of memory for read locks, which other transactions'
// ends give back, most likely passes: they run together once more, then each alone, which holds fewer locks.
// A lost connection committed nothing, even at a commit whose outcome was learnt on another: the connection
// is had again and they run again once, and a database that is away fails them again at the start. A failure
// that could not be told whose it is, or a statement that waited too long for another transaction, is found
// out by running each alone; that one is answered `busy`, and so are they all when a wait of theirs was ended
// at its bound, with nothing found out; and the owner of one that waited is held up, since its next requests
// would most likely wait as long again. A database that takes no writes, such as a standby reached after a
// switchover, fails only the requests that write, each `busy` as one whose database is away, and serves the
// others. Any failure that came once a wait had passed the server's whole bound on it is answered at once,
// without another try: the bound is each request's, not each wait's.
const FailureHandling& HandlingOf(const DatabaseError& failure) {
  using Kind = DatabaseError::Kind;
  static const FailureHandling kOther{1, 1, false, "server fault", false, true, false};
  static const FailureHandling kConflict{2, kTransactionTries, true, "busy", false, false, false};
  static const FailureHandling kLost{2, 2, false, "busy", true, false, false};
  static const FailureHandling kEarlierPart{1, 1, true, "busy", false, false, false};
  static const FailureHandling kUnconfirmed{1, 1, false, protocol::kNotConfirmed, true, false, false};
  static const FailureHandling kTimedOut{1, 1, true, "busy", false, true, true};
  static const FailureHandling kReadOnly{1, 1, true, "busy", false, true, false};
  switch (failure.kind()) {
    case Kind::Other: return kOther;
    case Kind::Conflict:
    case Kind::Exhausted: return kConflict;
    case Kind::Lost: return kLost;
    case Kind::EarlierPart: return kEarlierPart;
    case Kind::Unconfirmed: return kUnconfirmed;
    case Kind::TimedOut: return kTimedOut;
    case Kind::ReadOnly: return kReadOnly;
  }
  return kOther;
}

// What a request whose answer is due before its turn has come is taken for: one whose wait passed its bound.
DatabaseError Overdue() {
  return DatabaseError(DatabaseError::Kind::TimedOut, "its bound passed before it ran", true);
}

// How long after its hold has passed an owner whose request met a lock is forgotten, and its requests run
// among others' again.
constexpr net::Duration kHeldUpForgotten = std::chrono::minutes(1);

// How long who is online here waits to be stored again after it waited too long for another's lock.
constexpr net::Duration kPresenceRetryInterval = std::chrono::seconds(5);
// How soon a ban that was written into the database from outside ends the player's room access.
constexpr net::Duration kBanLookInterval = std::chrono::seconds(2);
// How often a server that shares the database says that it still runs: well within the time after which
// the others take it for stopped.
constexpr net::Duration kBeatInterval = std::chrono::seconds(PresenceStore::kLapseSeconds / 3);

// An account's requests are its own, whichever connection they came on: see Backend::OwnerOf.
std::string OwnerKey(int account) { return fmt::format("a{}", account); }

// The accounts that the server serves, and what its data folder is told of them before anything is served.
std::unique_ptr<Database> OpenAccounts(const Settings& settings) {
  auto database = std::make_unique<Database>(settings.dataFolder, settings.database, settings.databaseWait);
  if (!settings.dataFolder.empty()) CheckFolderOfAccounts(settings.dataFolder, *database);
  return database;
}

Json LoadContent(const Path& bundleFolder) {
  const Path file = bundleFolder / "server.json";
  std::optional<Json> content = ParseJson(ReadFile(file).value_or(""));
  if (!content) throw std::runtime_error(fmt::format("{} is missing or damaged", file.string()));
  return std::move(*content);
}

}  // namespace

Backend::Backend(ServiceHost& host, const Settings& settings, BackendOptions options)
    : host_(host),
      settings_(settings),
      options_(std::move(options)),
      content_(options_.content ? std::move(*options_.content) : LoadContent(settings.bundleFolder)),
      rules_(content_, settings.isBuiltIn),
      database_(OpenAccounts(settings)),
      accounts_(*database_),
      matches_(*database_),
      friends_(*database_),
      rewards_(*database_),
      shop_(*database_),
      budgets_(*database_),
      requests_(*database_),
      signUps_{"sign-ups of an address", settings.bounds.signUpsPerAddress, settings.bounds.signUpsPeriod},
      ids_(options_.idSeed.value_or(std::random_device()())),
      serverName_(protocol::NewSecret().substr(0, 16)),
      presence_(*database_, serverName_),
      listener_(database_->Listen()) {
  // While the database keeps the backend waiting, the requests that come meanwhile are taken in, so that
  // those past the queue's bounds are refused at once rather than once it answers.
  database_->WhileWaiting([this] {
    RefuseOverdue();
    host_.DeliverWaiting([this](ConnectionId connection) { return sessions_.contains(connection); });
  });
}

Backend::~Backend() {
  // What comes now is for nobody.
  database_->WhileWaiting({});
  StoreLogouts(logouts_.size());
  if (!database_->IsShared()) return;
  try {
    database_->InTransaction([this] { presence_.Leave(); }, kTransactionTries);
  } catch (const DatabaseError& failure) {
    LogWarning("The server's players cannot be taken off the list of those online: {}", failure.what());
  }
}

std::unique_ptr<Service> MakeBackend(ServiceHost& host, const Settings& settings) {
  return std::make_unique<Backend>(host, settings);
}

void Backend::Open(ConnectionId connection, const std::string& peer, net::Time) {
  sessions_[connection].peer = peer;
}

void Backend::Receive(ConnectionId connection, net::Message message, net::Time now) {
  const auto session = sessions_.find(connection);
  if (session == sessions_.end()) return;
  // A line keeps the turns that its first waiting request took, until it is empty.
  const auto line = lines_.find(connection);
  const std::optional<int>& account = session->second.account;
  const bool isCounted = settings_.bounds.Counts(session->second.peer);
  std::string ownerKey = line != lines_.end() ? line->second.owner
                         : account            ? fmt::format("a{}", *account)
                                              : fmt::format("c{}", connection);
  std::string peerKey = line != lines_.end() ? line->second.peer
                        : isCounted          ? "p" + session->second.peer
                                             : "o" + ownerKey;
  // A busy account waits for its own work, as does a busy address, and the server takes no more than it can
  // keep up with.
  const auto owner = waitingByOwner_.find(ownerKey);
  const auto peer = peers_.find(peerKey);
  const bool isOwnerBusy = owner != waitingByOwner_.end() && owner->second >= kMaxWaitingForAnAccount;
  const bool isPeerBusy =
      isCounted && peer != peers_.end() && peer->second.waiting >= settings_.bounds.waitingPerAddress;
  if (isOwnerBusy || isPeerBusy || waiting_ >= kMaxWaiting)
    return host_.Send(connection, {std::string(protocol::kRefusal), message.id, Refusal("busy").record});

  Line& queued = lines_[connection];
  Peer& turnsOf = peers_[peerKey];
  if (turnsOf.waiting++ == 0) turns_.push_back(peerKey);
  std::vector<ConnectionId>& ownersLines = turnsOf.lines[ownerKey];
  if (ownersLines.empty()) turnsOf.owners.push_back(ownerKey);
  if (queued.requests.empty()) {
    ownersLines.push_back(connection);
    queued.owner = std::move(ownerKey);
    queued.peer = std::move(peerKey);
  }
  ++waitingByOwner_[queued.owner];
  ++waiting_;
  queued.requests.push_back({connection, std::move(message), now, database_->AnswerDeadline()});
  ScheduleAnswer();
}

void Backend::ScheduleAnswer() {
  if (std::exchange(isAnswerDue_, true)) return;
  host_.Later([this](net::Time then) { AnswerWaiting(then); });
}

void Backend::LeaveTurns(ConnectionId connection, const Line& line) {
  Peer& peer = peers_.at(line.peer);
  std::vector<ConnectionId>& ownersLines = peer.lines.at(line.owner);
  std::erase(ownersLines, connection);
  if (!ownersLines.empty()) return;
  peer.lines.erase(line.owner);
  std::erase(peer.owners, line.owner);
}

void Backend::RefuseOverdue() {
  const Clock::time_point now = Clock::now();
  // Looked up once: the failure that it is looked up by is an exception, made anew each time.
  static const std::string refusal(HandlingOf(Overdue()).refusal);
  for (auto line = lines_.begin(); line != lines_.end();) {
    // Those of a line arrived in its order, and are due in it.
    std::vector<Pending>& requests = line->second.requests;
    const auto due = std::ranges::find_if(
        requests, [&](const Pending& pending) { return !pending.deadline || *pending.deadline > now; });
    const size_t overdue = static_cast<size_t>(due - requests.begin());
    if (overdue == 0) {
      ++line;
      continue;
    }
    for (auto pending = requests.begin(); pending != due; ++pending)
      host_.Send(line->first,
                 {std::string(protocol::kRefusal), pending->message.id, Refusal(refusal).record});
    requests.erase(requests.begin(), due);
    const std::string owner = line->second.owner;
    const std::string peer = line->second.peer;
    if (requests.empty()) {
      LeaveTurns(line->first, line->second);
      line = lines_.erase(line);
    } else {
      ++line;
    }
    if (ForgetWaiting(owner, peer, overdue)) std::erase(turns_, peer);
  }
}

std::optional<Backend::Turn> Backend::TakeTurn() {
  if (!continued_.empty()) {
    Turn turn = std::move(continued_.front());
    continued_.pop_front();
    return turn;
  }
  std::optional<Pending> pending = TakeNext();
  if (!pending) return std::nullopt;
  net::Message& message = pending->message;
  std::string cause = message.op == protocol::kEvent ? JsonView(message.body)["key"].String() : message.op;
  return Turn{{.connection = pending->connection,
               .id = message.id,
               .now = pending->now,
               .deadline = pending->deadline,
               .cause = std::move(cause)},
              [this, message = std::move(message)](Request& request) { return Dispatch(request, message); }};
}

bool Backend::ForgetWaiting(const std::string& owner, const std::string& peerKey, size_t count) {
  waiting_ -= count;
  const auto waiting = waitingByOwner_.find(owner);
  waiting->second -= count;
  if (waiting->second == 0) waitingByOwner_.erase(waiting);
  const auto peer = peers_.find(peerKey);
  peer->second.waiting -= count;
  if (peer->second.waiting > 0) return false;
  peers_.erase(peer);
  return true;
}

// Each address with requests waiting in turn; within its turn, each of its owners in turn, and within the
// owner's, each of its lines in turn.
std::optional<Backend::Pending> Backend::TakeNext() {
  if (turns_.empty()) return std::nullopt;
  const std::string peerKey = std::move(turns_.front());
  turns_.pop_front();
  Peer& peer = peers_.at(peerKey);
  const std::string owner = std::move(peer.owners.front());
  peer.owners.erase(peer.owners.begin());
  std::vector<ConnectionId>& ownersLines = peer.lines.at(owner);
  const ConnectionId connection = ownersLines.front();
  ownersLines.erase(ownersLines.begin());

  const auto line = lines_.find(connection);
  Pending next = std::move(line->second.requests.front());
  line->second.requests.erase(line->second.requests.begin());
  if (line->second.requests.empty()) {
    lines_.erase(line);
  } else {
    ownersLines.push_back(connection);
  }
  if (ownersLines.empty()) {
    peer.lines.erase(owner);
  } else {
    peer.owners.push_back(owner);
  }
  if (!ForgetWaiting(owner, peerKey, 1)) turns_.push_back(peerKey);
  return next;
}

void Backend::AnswerWaiting(net::Time now) {
  isAnswerDue_ = false;
  RefuseOverdue();
  struct Answered {
    ConnectionId connection;
    net::Message reply;
    std::optional<int> pushTo;
    std::optional<JsonObject> push;
    std::vector<std::pair<int, JsonObject>> pushesToOthers;
  };
  std::vector<Answered> answered;
  // The sessions as they were before the committed requests changed them.
  std::map<ConnectionId, Session> before;
  // The turns taken, to be run again when their transaction meets a conflict.
  std::vector<Turn> taken;
  const size_t mostTogether = now < requestsAloneUntil_ ? 1 : database_->RequestsPerTransaction();
  // The turns of `taken` from `first` on, at most `most` of them, in one transaction; on the first try it
  // takes the next waiting turns as it goes. A conflict or a lost connection rolls it all back, and the
  // error goes to the caller.
  const auto runTogether = [&](size_t first, size_t most, bool takesMore) {
    std::map<ConnectionId, Session> beforeThis;
    const size_t answeredBefore = answered.size();
    const size_t slowBefore = slowWork_.size();
    try {
      // Each request is whole or absent within the transaction: it runs after the savepoint, which is set
      // again past what it did once it has been answered, and rolled back to when it has been refused.
      database_->BeginWithSavepoint("request");
      bool isSavepointClean = true;
      // Every reply of the transaction goes once it has been committed, so the waits of each request end
      // by the earliest deadline of those that it has run.
      std::optional<Clock::time_point> endBy;
      // The owners whose requests ran to an answer, whose locks are then known to have gone.
      std::vector<std::string> ranThrough;
      for (size_t index = first; index - first < most; ++index) {
        if (index == taken.size()) {
          // More would only keep the replies of a transaction that is late already.
          if (endBy && Clock::now() >= *endBy) break;
          std::optional<Turn> turn = takesMore ? TakeTurn() : std::nullopt;
          if (!turn) break;
          taken.push_back(std::move(*turn));
        }
        const Turn& turn = taken[index];
        const auto session = sessions_.find(turn.request.connection);
        if (session == sessions_.end()) continue;
        // Whose it is matters only while an owner is held up, which is seldom.
        const std::string owner = heldUp_.empty() ? std::string() : OwnerOf(turn.request.connection);
        if (heldUp_.contains(owner)) {
          if (IsHeldUp(owner)) {
            answered.push_back({turn.request.connection,
                                {std::string(protocol::kRefusal), turn.request.id, Refusal("busy").record}});
            continue;
          }
          // Whether the lock has gone is found out in a transaction of its own, which waits for nobody else's
          // requests: this one starts the next.
          if (takesMore && index + 1 == taken.size()) {
            if (index > first) {
              continued_.push_front(std::move(taken.back()));
              taken.pop_back();
              break;
            }
            most = 1;
          }
        }
        Request request = turn.request;
        request.session = session->second;
        if (!std::exchange(isSavepointClean, true)) database_->Renew("request");
        const auto refuseRequest = [&](const Refusal& refusal) {
          database_->RollbackTo("request");
          answered.push_back(
              {request.connection, {std::string(protocol::kRefusal), request.id, refusal.record}});
        };
        bool hasRun = false;
        try {
          const std::optional<Clock::time_point> ends = !request.deadline ? endBy
                                                        : !endBy          ? request.deadline
                                                                 : std::min(*endBy, *request.deadline);
          // One that has waited its bound, in the queue or in a transaction run before, or that could only
          // be answered after another's has, is answered as one whose wait passed it, with nothing done.
          if (ends && Clock::now() >= *ends) throw Overdue();
          endBy = ends;
          hasRun = true;
          // Nor may its waits keep those taken to run after it past their own.
          std::optional<Clock::time_point> waitsEnd = endBy;
          for (size_t later = index + 1; later < taken.size(); ++later) {
            const std::optional<Clock::time_point>& due = taken[later].request.deadline;
            if (due && (!waitsEnd || *due < *waitsEnd)) waitsEnd = due;
          }
          database_->EndRequestBy(waitsEnd);
          accounts_.BeginRequest(request.cause, Seconds(request.now));
          Outcome outcome = turn.step(request);
          // What the request's stores held back goes now, as the request's own: with the statement that
          // follows, where the engine can, and a failure found there is sorted out by running each alone.
          database_->WriteHeld();
          if (outcome) KeepReply(request, *outcome);
          if (!owner.empty()) ranThrough.push_back(owner);
          if (outcome) AnnouncePushes(request);
          isSavepointClean = false;
          if (!outcome) continue;
          // Later requests of the connection see what this one did to it.
          beforeThis.try_emplace(request.connection, session->second);
          session->second = request.session;
          answered.push_back({request.connection,
                              {std::string(protocol::kReply), request.id, std::move(*outcome)},
                              request.session.account,
                              std::move(request.push),
                              std::move(request.pushesToOthers)});
        } catch (const Refusal& refusal) {
          refuseRequest(refusal);
        } catch (const DatabaseError& failure) {
          const FailureHandling& handling = HandlingOf(failure);
          if (!handling.isTheRequests) throw;
          if (hasRun && handling.holdsUpItsOwner) HoldUp(OwnerOf(request.connection));
          if (failure.kind() == DatabaseError::Kind::Other) LogError("A request failed: {}", failure.what());
          refuseRequest(Refusal(std::string(handling.refusal)));
        } catch (const std::exception& failure) {
          LogError("A request failed: {}", failure.what());
          refuseRequest(Refusal("server fault"));
        }
      }
      database_->Commit();
      for (const std::string& owner : ranThrough) heldUp_.erase(owner);
      for (auto& [connection, session] : beforeThis) before.try_emplace(connection, std::move(session));
    } catch (const DatabaseError&) {
      database_->Rollback();
      for (auto& [connection, session] : beforeThis) sessions_[connection] = std::move(session);
      answered.erase(answered.begin() + static_cast<std::ptrdiff_t>(answeredBefore), answered.end());
      slowWork_.erase(slowWork_.begin() + static_cast<std::ptrdiff_t>(slowBefore), slowWork_.end());
      throw;
    }
  };
  // Nothing of them was committed, or it cannot be known: no request is reported done.
  const auto refuse = [&](size_t first, size_t last, std::string_view error, const DatabaseError& failure) {
    if (error != "busy") LogError("The database failed a request: {}", failure.what());
    const Refusal refusal{std::string(error)};
    for (size_t index = first; index < last; ++index)
      if (sessions_.contains(taken[index].request.connection))
        answered.push_back({taken[index].request.connection,
                            {std::string(protocol::kRefusal), taken[index].request.id, refusal.record}});
  };
  // The turns of `taken` from `first`, at most `most` of them, in one transaction and again as the table of
  // failures says. Returns whether they are to run again each alone, and whether the rest were answered.
  enum class Ran { Done, RunAlone, EndedTheRest };
  const auto runAsTheTableSays = [&](size_t first, size_t most, bool takesMore) {
    for (int attempt = 1;; ++attempt) {
      try {
        runTogether(first, most, takesMore && attempt == 1);
        return Ran::Done;
      } catch (const DatabaseError& failure) {
        const FailureHandling& handling = HandlingOf(failure);
        if (failure.kind() == DatabaseError::Kind::Exhausted) requestsAloneUntil_ = now + kShortOfLocksTime;
        const size_t last = std::min(taken.size(), first + most);
        const bool isAlone = last - first == 1;
        // A request alone that waited for a lock to its bound, such as at its commit, is surely the one.
        if (isAlone && handling.holdsUpItsOwner) HoldUp(OwnerOf(taken[first].request.connection));
        // One that waited its whole bound has had the time that its requests may take: they are answered.
        const bool isOutOfTime = failure.HasWaitedItsBound();
        if (!isOutOfTime && attempt < (isAlone ? handling.triesAlone : handling.triesTogether)) continue;
        if (!isOutOfTime && !isAlone && handling.runsAlone) return Ran::RunAlone;
        refuse(first, last, handling.refusal, failure);
        if (!handling.endsTheRest) return Ran::Done;
        for (;;) {
          std::optional<Turn> turn = TakeTurn();
          if (!turn) break;
          taken.push_back(std::move(*turn));
        }
        refuse(last, taken.size(), "busy", failure);
        return Ran::EndedTheRest;
      }
    }
  };
  // Every reply after the commit of its request, and without waiting for later transactions.
  const auto sendAnswered = [&] {
    for (auto& [work, then] : std::exchange(slowWork_, {})) host_.RunSlow(std::move(work), std::move(then));
    for (Answered& answer : std::exchange(answered, {})) {
      host_.Send(answer.connection, answer.reply);
      if (answer.push && answer.pushTo) Push(*answer.pushTo, *answer.push);
      for (const auto& [account, data] : answer.pushesToOthers) Push(account, data);
    }
  };
  if (runAsTheTableSays(0, mostTogether, true) == Ran::RunAlone) {
    for (size_t index = 0; index < taken.size(); ++index) {
      if (runAsTheTableSays(index, 1, false) == Ran::EndedTheRest) break;
      sendAnswered();
    }
  }
  for (const auto& [connection, session] : before) {
    const auto now = sessions_.find(connection);
    const std::optional<int> account = now == sessions_.end() ? std::nullopt : now->second.account;
    if (account == session.account) continue;
    NotePresence(session.account);
    NotePresence(account);
  }
  sendAnswered();
  if (waiting_ > 0 || !continued_.empty()) ScheduleAnswer();
}

std::string Backend::OwnerOf(ConnectionId connection) const {
  const auto session = sessions_.find(connection);
  const bool isSignedIn = session != sessions_.end() && session->second.account;
  return isSignedIn ? OwnerKey(*session->second.account) : fmt::format("c{}", connection);
}

void Backend::HoldUp(const std::string& owner) {
  if (const std::optional<Clock::time_point> until = database_->AnswerDeadline()) heldUp_[owner] = *until;
}

bool Backend::IsHeldUp(const std::string& owner) const {
  const auto held = heldUp_.find(owner);
  return held != heldUp_.end() && Clock::now() < held->second;
}

void Backend::Close(ConnectionId connection, net::Time now) {
  if (const auto gone = lines_.extract(connection)) {
    const Line& line = gone.mapped();
    LeaveTurns(connection, line);
    if (ForgetWaiting(line.owner, line.peer, line.requests.size())) std::erase(turns_, line.peer);
    LogWarning("[Backend] Dropped {} requests of a connection that has gone", line.requests.size());
  }
  const auto session = sessions_.extract(connection);
  if (!session || !session.mapped().account) return;
  NotePresence(session.mapped().account);
  // Stored at the next tick, with the others that wait.
  net::Time& logout = logouts_[*session.mapped().account];
  logout = std::max(logout, now);
}

bool Backend::StoreLogout(int id) {
  const net::Time at = logouts_.at(id);
  try {
    database_->InTransaction(
        [&] {
          std::optional<Account> account = accounts_.Find(id);
          // A later logout, such as on another server, stands.
          if (!account || account->logoutTime >= at.time_since_epoch().count()) return;
          account->logoutTime = at.time_since_epoch().count();
          accounts_.BeginRequest("logout", Seconds(at));
          accounts_.Save(*account);
        },
        kTransactionTries);
  } catch (const DatabaseError& failure) {
    if (HandlingOf(failure).holdsUpItsOwner) HoldUp(OwnerKey(id));
    // Another transaction holds the account's row a while yet, or the database is away: the time waits.
    if (failure.kind() == DatabaseError::Kind::Lost || failure.IsTransient() ||
        failure.kind() == DatabaseError::Kind::TimedOut)
      return false;
    LogWarning("The time of a logout cannot be stored: {}", failure.what());
  }
  logouts_.erase(id);
  return true;
}

bool Backend::StoreLogouts(size_t most) {
  for (size_t tries = std::min(most, logouts_.size()); tries > 0; --tries) {
    auto next = logouts_.upper_bound(lastLogoutTried_);
    if (next == logouts_.end()) next = logouts_.begin();
    lastLogoutTried_ = next->first;
    // One whose row another holds waits until its hold has passed, while the others are stored.
    if (!heldUp_.empty() && IsHeldUp(OwnerKey(lastLogoutTried_))) continue;
    if (!StoreLogout(lastLogoutTried_)) return false;
  }
  return true;
}

void Backend::Tick(net::Time now) {
  HearOtherServers();
  std::erase_if(heldUp_, [forgotten = Clock::now() - kHeldUpForgotten](const auto& held) {
    return held.second < forgotten;
  });
  if (now >= nextLogouts_ && !StoreLogouts(kLogoutsPerTick)) nextLogouts_ = now + kLogoutPause;
  KeepPresence(now);
  if (now >= nextBudgetPrune_) {
    nextBudgetPrune_ = now + kBudgetPruneInterval;
    try {
      database_->InTransaction(
          [&] {
            budgets_.Prune(now);
            requests_.Prune(Seconds(now));
          },
          kTransactionTries);
    } catch (const DatabaseError& failure) {
      if (failure.kind() == DatabaseError::Kind::Other)
        LogWarning("The spent budgets and the old requests cannot be pruned: {}", failure.what());
    }
  }
  if (now < nextBanLook_) return;
  nextBanLook_ = now + kBanLookInterval;
  EndAccessOfTheBanned();
}

void Backend::EndAccessOfTheBanned() {
  try {
    std::set<std::string> banned;
    for (std::string& userId : accounts_.BannedUserIds()) {
      if (!banned_.contains(userId)) host_.EndRoomAccess(userId);
      banned.insert(std::move(userId));
    }
    banned_ = std::move(banned);
    host_.TellWhetherDatabaseAnswers(true);
  } catch (const DatabaseError& failure) {
    // A database that cannot be reached is told of in the log already.
    if (failure.kind() == DatabaseError::Kind::Other)
      LogWarning("The banned accounts cannot be read: {}", failure.what());
    // This look, every two seconds, is the health check's: one that was not answered within its bound is a
    // database that does not answer.
    const DatabaseError::Kind kind = failure.kind();
    host_.TellWhetherDatabaseAnswers(kind != DatabaseError::Kind::Lost &&
                                     kind != DatabaseError::Kind::TimedOut &&
                                     kind != DatabaseError::Kind::Unconfirmed);
  }
}

Account Backend::AccountOf(const std::string& userId) {
  return accounts_.Find(accounts_.FindByUserId(userId).value()).value();
}

void Backend::EditAccount(const std::string& userId, const std::function<void(Account&)>& edit) {
  Account account = AccountOf(userId);
  const bool wasBanned = account.isBanned;
  edit(account);
  accounts_.BeginRequest("operator", 0);
  accounts_.Save(account);
  if (account.isBanned && !wasBanned) {
    host_.EndRoomAccess(account.userId);
    banned_.insert(account.userId);
  }
}

void Backend::Configure(std::string_view pointer, Json value) {
  content_.at_pointer(pointer) = std::move(value);
  rules_ = Rules(content_, settings_.isBuiltIn);
}

void Backend::AnnounceFriendMatch(const std::string& userId) {
  const Account account = AccountOf(userId);
  if (!account.wantsFriendMatchNotices) return;
  const JsonObject push{{"type", "FriendMatch"}};
  if (database_->IsShared())
    database_->InTransaction([&] { AnnouncePush(account.id, push); }, kTransactionTries);
  Push(account.id, push);
}

Backend::Outcome Backend::AnswerAfter(const Request& request, std::function<void()> work, Step step) {
  slowWork_.emplace_back(std::move(work),
                         [this, connection = request.connection, id = request.id, cause = request.cause,
                          keptAs = request.keptAs, digest = request.digest, keptFor = request.keptFor,
                          isSentAgain = request.isSentAgain, step = std::move(step)](net::Time now) mutable {
                           // Its slow work was no wait for the database: the bound runs again from now.
                           continued_.push_back({{.connection = connection,
                                                  .id = id,
                                                  .now = now,
                                                  .deadline = database_->AnswerDeadline(),
                                                  .cause = std::move(cause),
                                                  .keptAs = keptAs,
                                                  .digest = digest,
                                                  .keptFor = keptFor,
                                                  .isSentAgain = isSentAgain},
                                                 std::move(step)});
                           ScheduleAnswer();
                         });
  return std::nullopt;
}

Backend::Outcome Backend::Dispatch(Request& request, const net::Message& message) {
  const Attributes fields(message.body);
  if (message.op == protocol::kEvent) return RunEvent(request, message.body);
  if (message.op == protocol::kProperty) return ReadProperty(request, fields);
  if (message.op == protocol::kDeviceSignIn) return SignInByDevice(request, fields);
  if (message.op == protocol::kPasswordSignIn) return SignInByPassword(request, fields);
  if (message.op == protocol::kProviderSignIn) return SignInByProvider(request, message.body);
  if (message.op == protocol::kResume) return Resume(request, fields);
  if (message.op == protocol::kSignOut) return SignOut(request);
  if (message.op == protocol::kChangeDetails) return ChangeDetails(request, fields);
  if (message.op == protocol::kRegisterPush) return RegisterPush(request, fields);
  if (message.op == protocol::kRenewTicket) return DescribeLogin(request);
  throw Refusal("unknown request");
}

Backend::Outcome Backend::RunEvent(Request& request, JsonView body) {
  const std::string key = Attributes(body).Text("key");
  const Attributes attributes(body["attributes"]);
  if (key == "SetupUsernamePassword") return SetUpPassword(request, attributes);

  const EventEntry* entry = FindEvent(key);
  const Account before = SignedIn(request, entry && entry->admitsBanned);
  if (!entry) throw Refusal("unknown event");
  if (Outcome kept = Recall(request, body, before.id)) return kept;

  Account account = before;
  EventContext context{
      rules_,     accounts_,  matches_, rewards_, shop_, account, request.session.tokenDigest,
      attributes, request.now};
  context.friends = &friends_;
  context.ticketKey = settings_.ticketKey;
  context.isOnline = [this, now = request.now](int id) { return IsOnline(id, now); };
  JsonObject reply = entry->run(context);
  if (account != before) accounts_.Save(account);
  request.push = std::move(context.push);
  request.pushesToOthers = std::move(context.pushesToOthers);
  return reply;
}

Backend::Outcome Backend::Recall(Request& request, JsonView body, int account) {
  const Attributes fields(body);
  if (!fields.Has("requestId")) return std::nullopt;
  std::string id = fields.Text("requestId", kMaxRequestIdBytes);
  if (id.empty()) Attributes::Refuse("requestId");
  // Of the event and its attributes as they came, which the game sends again as they were.
  std::string digest =
      protocol::Digest(fmt::format("{}\n{}", fields.TextView("key"), ToText(body["attributes"].json())));
  if (const std::optional<RequestStore::Kept> kept = requests_.Find(account, id)) {
    if (kept->digest != digest) Attributes::Refuse("requestId");
    // A try before this one has claimed the id and has yet to be answered.
    if (kept->reply.empty()) throw Refusal("busy");
    std::optional<Json> reply = ParseJson(kept->reply);
    if (!reply || !reply->is_object()) throw std::runtime_error("A kept reply is damaged");
    return std::move(reply->get_object());
  }
  request.isSentAgain = body["isSentAgain"].Bool();
  if (request.isSentAgain) requests_.Claim(account, id, digest, Seconds(request.now));
  request.keptAs = std::move(id);
  request.digest = std::move(digest);
  request.keptFor = account;
  return std::nullopt;
}

void Backend::KeepReply(const Request& request, const JsonObject& reply) {
  if (request.keptAs.empty() || !(request.isSentAgain || database_->HasWrittenInPart())) return;
  // A friend match's pass lets whoever holds it in as the player: it is never stored.
  JsonObject kept = reply;
  kept.erase("roomPass");
  requests_.Keep(request.keptFor, request.keptAs, request.digest, Seconds(request.now), ToText(kept));
}

Account Backend::SignedIn(const Request& request, bool admitBanned) {
  std::optional<Account> account;
  if (request.session.account) account = accounts_.Find(*request.session.account);
  if (!account) throw Refusal(protocol::kNotSignedIn);
  if (account->isBanned && !admitBanned) throw Refusal("banned", "Menu/AccountError_text");
  return std::move(*account);
}

void Backend::Push(int account, const JsonObject& data) {
  for (const auto& [connection, session] : sessions_)
    if (session.account == account) host_.Send(connection, {std::string(protocol::kPush), 0, data});
}

bool Backend::IsOnlineHere(int account) const {
  return std::ranges::any_of(sessions_, [&](const auto& entry) { return entry.second.account == account; });
}

bool Backend::IsOnline(int account, net::Time now) {
  return IsOnlineHere(account) || (database_->IsShared() && presence_.IsOnline(account, Seconds(now)));
}

// What the servers tell each other, as JSON: {"server": its name, "account": id, "push": {...}} for the
// account's connections, or {"server": its name, "endAccess": user id, "since": milliseconds since 1970} for
// the rooms.
void Backend::AnnouncePushes(const Request& request) {
  if (!database_->IsShared()) return;
  if (request.push && request.session.account) AnnouncePush(*request.session.account, *request.push);
  for (const auto& [account, data] : request.pushesToOthers) AnnouncePush(account, data);
}

void Backend::AnnouncePush(int account, const JsonObject& data) {
  database_->Announce(ToText(JsonObject{{"server", serverName_}, {"account", account}, {"push", data}}));
}

void Backend::AnnounceEndOfAccess(const std::string& userId, net::Time since) {
  if (!database_->IsShared()) return;
  database_->Announce(ToText(JsonObject{
      {"server", serverName_}, {"endAccess", userId}, {"since", since.time_since_epoch().count()}}));
}

void Backend::HearOtherServers() {
  if (!listener_) return;
  for (const std::string& text : listener_->Take()) {
    const std::optional<Json> said = ParseJson(text);
    if (!said) continue;
    const JsonView view(*said);
    if (view["server"].String() == serverName_) continue;
    if (view["push"].IsObject()) {
      Push(view["account"].Int(), view["push"].json().get_object());
    } else if (const std::optional<std::string> userId = view["endAccess"].AsString()) {
      host_.EndRoomAccess(*userId, net::Time(net::Duration(view["since"].Long())));
    }
  }
}

void Backend::NotePresence(std::optional<int> account) {
  if (account && database_->IsShared()) presenceChanged_.insert(*account);
}

void Backend::KeepPresence(net::Time now) {
  if (!database_->IsShared()) return;
  const bool isBeatDue = now >= nextBeat_;
  const auto isHeldUp = [this](const int account) { return !heldUp_.empty() && IsHeldUp(OwnerKey(account)); };
  const bool hasChanged = !std::ranges::all_of(presenceChanged_, isHeldUp);
  if ((!isBeatDue && !hasChanged) || now < presenceRetryAt_) return;
  // Those whose rows another holds, as their requests found or as their own writes here find: each waits for
  // its next try, and the others are written.
  std::set<int> held;
  try {
    database_->InTransaction(
        [&] {
          held.clear();
          std::set<int> changed = presenceChanged_;
          // Taken for stopped, such as after a long pause: all its players are written again.
          if (isBeatDue && !presence_.Beat(Seconds(now))) {
            for (const auto& [connection, session] : sessions_)
              if (session.account) changed.insert(*session.account);
          }
          database_->Renew("presence");
          for (const int account : changed) {
            if (isHeldUp(account)) {
              held.insert(account);
              continue;
            }
            try {
              presence_.Set(account, IsOnlineHere(account));
              database_->Renew("presence");
            } catch (const DatabaseError& failure) {
              if (!HandlingOf(failure).holdsUpItsOwner) throw;
              database_->RollbackTo("presence");
              held.insert(account);
              HoldUp(OwnerKey(account));
            }
          }
        },
        kTransactionTries);
    std::erase_if(presenceChanged_, [&](const int account) { return !held.contains(account); });
    if (isBeatDue) nextBeat_ = now + kBeatInterval;
  } catch (const DatabaseError& failure) {
    if (failure.kind() == DatabaseError::Kind::Other)
      LogWarning("Who is online here cannot be stored: {}", failure.what());
    // Another transaction holds a row that it needs, such as an account's, and may hold it a while yet: each
    // try waits for it, and the requests wait meanwhile.
    if (failure.kind() == DatabaseError::Kind::TimedOut) presenceRetryAt_ = now + kPresenceRetryInterval;
  }
}

JsonObject Backend::ReadProperty(const Request& request, const Attributes& fields) {
  SignedIn(request, /*admitBanned=*/true);
  const Json* property = rules_.properties.if_contains(fields.Text("code"));
  if (!property || !property->is_object()) throw Refusal("unknown property");
  return property->get_object();
}

JsonObject Backend::RegisterPush(const Request& request, const Attributes& fields) {
  Account account = SignedIn(request);
  account.pushId = fields.Text("pushId", kMaxPushIdBytes);
  accounts_.Save(account);
  return {};
}

}  // namespace gemward::server
