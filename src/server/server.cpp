#include "server/server.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <mutex>
#include <set>
#include <utility>

#include "base/log.h"
#include "server/rooms/room_service.h"
#include "server/storage/bundle_files.h"

namespace gemward::server {
namespace {

using namespace std::chrono_literals;
using net::Time;

// What one connection to an endpoint is allowed.
struct Terms {
  Lane lane;
  Rate messages;
  net::Duration silence;
};

constexpr Terms kBackendTerms{Lane::Backend, {.perSecond = 20, .burst = 100}, 60s};
constexpr Terms kRoomTerms{Lane::Main, {.perSecond = 200, .burst = 1000}, 10s};
constexpr Rate kByteRate{.perSecond = 2 * net::kMaxFrameBytes, .burst = 16 * net::kMaxFrameBytes};
constexpr size_t kMaxBacklogBytes = 16 * net::kMaxFrameBytes;

constexpr net::Duration kTickInterval = 100ms;
// A longer gap between ticks is the server's own absence, such as a sleeping laptop, and no client's silence.
constexpr net::Duration kLongestTick = 1s;

std::unique_ptr<Service> MakeRooms(ServiceHost& host, const Settings& settings) {
  return std::make_unique<RoomService>(host, settings);
}

}  // namespace

// A service on its lane.
class Server::Mount : public ServiceHost {
 public:
  Mount(Server& server, const Terms& terms, const ServiceFactory& makeService)
      : terms(terms), server_(server), service_(makeService(*this, server.settings_)) {}

  // Calls the service on its lane. A fault in it ends the connection concerned, not the server.
  template <class Function>
  void Call(std::optional<ConnectionId> id, Time now, Function function) {
    if (terms.lane == Lane::Main) return Guard(id, [&] { function(*service_, now); });
    PostOnLane([this, id, function = std::move(function)](Time then) mutable {
      Guard(id, [&] { function(*service_, then); });
    });
  }

  void Deliver(ConnectionId id, const std::shared_ptr<Gate>& gate, net::Message message, size_t bytes,
               Time now) {
    auto waiting = std::make_shared<Waiting>(Waiting{id, gate, std::move(message), bytes});
    if (terms.lane == Lane::Main) return Hand(*waiting, now);
    {
      const std::lock_guard<std::mutex> guard(inboxLock_);
      inbox_.push_back(waiting);
    }
    PostOnLane(
        [this, waiting = std::move(waiting)](Time then) {
          {
            const std::lock_guard<std::mutex> guard(inboxLock_);
            if (std::exchange(waiting->isTaken, true)) return;
            while (!inbox_.empty() && inbox_.front()->isTaken) inbox_.pop_front();
          }
          Hand(*waiting, then);
        },
        /*isDelivery=*/true);
  }

  void DeliverWaiting(const std::function<bool(ConnectionId)>& isOpen) override {
    std::vector<std::shared_ptr<Waiting>> taken;
    {
      const std::lock_guard<std::mutex> guard(inboxLock_);
      // A connection's messages keep their order: once one of them stays, so do those after it.
      std::set<ConnectionId> staying;
      for (const std::shared_ptr<Waiting>& waiting : inbox_) {
        if (waiting->isTaken) continue;
        if (staying.contains(waiting->id) || !isOpen(waiting->id)) {
          staying.insert(waiting->id);
          continue;
        }
        waiting->isTaken = true;
        taken.push_back(waiting);
      }
    }
    for (const std::shared_ptr<Waiting>& waiting : taken) Hand(*waiting, server_.workers_.Now());
    // The service is waiting: what it has to say to them, such as that it is busy, goes now.
    if (handingOver_ == this) HandOver();
  }

  void Send(ConnectionId id, const net::Message& message) override { SendEncoded(id, net::Encode(message)); }

  void SendEncoded(ConnectionId id, std::string frame) override {
    OnMainLane([this, id, frame = std::move(frame)]() mutable { server_.Send(id, {id, std::move(frame)}); });
  }

  void SendShared(ConnectionId id, net::SharedFrame frame) override {
    OnMainLane([this, id, frame = std::move(frame)]() mutable {
      server_.Send(id, {.connection = id, .shared = std::move(frame)});
    });
  }

  // True when the service took the frame as it stands.
  bool Offer(ConnectionId id, std::string_view frame, Time now) {
    if (terms.lane != Lane::Main) return false;
    bool isTaken = false;
    Guard(id, [&] { isTaken = service_->ReceiveFrame(id, frame, now); });
    return isTaken;
  }

  void Later(std::function<void(Time)> job) override {
    if (terms.lane == Lane::Main) {
      server_.workers_.Post(
          Lane::Main, [this, job = std::move(job)](Time now) { Guard(std::nullopt, [&] { job(now); }); });
      return;
    }
    PostOnLane([this, job = std::move(job)](Time now) { Guard(std::nullopt, [&] { job(now); }); });
  }

  void TellWhetherDatabaseAnswers(bool answers) override { server_.isDatabaseAnswering_ = answers; }

  void EndRoomAccess(const std::string& userId, std::optional<Time> since) override {
    ToMainLane([this, userId, since](Time now) {
      server_.rooms_->Call(std::nullopt, now, [&](Service& rooms, Time then) {
        rooms.EndAccess(userId, since.value_or(then), then);
      });
    });
  }

  void Disconnect(ConnectionId id) override {
    ToMainLane([this, id](Time now) { server_.Disconnect(id, now); });
  }

  void RunSlow(std::function<void()> work, std::function<void(Time)> then) override {
    server_.workers_.Post(Lane::Slow, [this, work = std::move(work), then = std::move(then)](Time) {
      Guard(std::nullopt, [&] {
        work();
        const auto continued = [this, then](Time now) { Guard(std::nullopt, [&] { then(now); }); };
        if (terms.lane == Lane::Main) return server_.workers_.Post(Lane::Main, continued);
        PostOnLane(continued);
      });
    });
  }

  const Terms terms;
  // Its connections in the order they were last heard from, so that a tick looks only at the silent ones
  // rather than at all of them, who may be thousands.
  std::list<ConnectionId> byHeard;
  // Whether its last tick waits on its lane still, as behind a wait for the database: it is given no more
  // until it has had that one, so that they do not pile up ahead of its other work.
  std::atomic<bool> isTickWaiting = false;

 private:
  template <class Function>
  void Guard(std::optional<ConnectionId> id, const Function& function) {
    try {
      function();
    } catch (const std::exception& error) {
      LogError("[Server] A service failed: {}", error.what());
      if (id) Disconnect(*id);
    }
  }

  // A message on its way to the service's lane.
  struct Waiting {
    ConnectionId id;
    std::shared_ptr<Gate> gate;
    net::Message message;
    size_t bytes;
    // Whether it has been handed to the service, by its own job or by DeliverWaiting.
    bool isTaken = false;
  };

  void Hand(Waiting& waiting, Time now) {
    Guard(waiting.id, [&] {
      if (waiting.gate->isOpen) {
        service_->Receive(waiting.id, std::move(waiting.message), now);
      } else {
        ++waiting.gate->dropped;
      }
    });
    OnMainLane([this, id = waiting.id, bytes = waiting.bytes] {
      const auto found = server_.connections_.find(id);
      if (found != server_.connections_.end()) found->second.backlogBytes -= bytes;
    });
  }

  template <class Function>
  void OnMainLane(Function function) {
    if (terms.lane == Lane::Main) return function();
    ToMainLane([function = std::move(function)](Time) mutable { function(); });
  }

  // What a service on a lane of its own hands the serving thread (its replies, the ends of its messages'
  // backlog, its disconnections) during one of its jobs waits for that job to end, and then goes over with
  // the rest of it as one job: so that a transaction of many requests wakes the serving thread once, rather
  // than once for each reply. Only a delivery that has more of the service's jobs queued behind it, such as
  // its answer to what it has been handed, leaves it for them. Everything keeps the order in which it was
  // handed over.
  void ToMainLane(Workers::Job job) {
    if (handingOver_ == this) return outbox_.push_back(std::move(job));
    server_.workers_.Post(Lane::Main, std::move(job));
  }

  void PostOnLane(Workers::Job job, bool isDelivery = false) {
    ++queued_;
    server_.workers_.Post(terms.lane, [this, job = std::move(job), isDelivery](Time now) mutable {
      --queued_;
      {
        struct Scope {
          Mount* outer = std::exchange(handingOver_, nullptr);
          ~Scope() { handingOver_ = outer; }
        } scope;
        handingOver_ = this;
        job(now);
      }
      if (!isDelivery || queued_ == 0) HandOver();
    });
  }

  void HandOver() {
    if (outbox_.empty()) return;
    server_.workers_.Post(Lane::Main, [jobs = std::exchange(outbox_, {})](Time now) {
      for (const Workers::Job& job : jobs) job(now);
    });
  }

  Server& server_;
  std::unique_ptr<Service> service_;
  // The messages for a lane of its own, in the order they came, until each has been handed over.
  std::mutex inboxLock_;
  std::deque<std::shared_ptr<Waiting>> inbox_;
  // On the service's lane: the jobs for the serving thread that the job under way has handed over, and the
  // service's jobs that are queued and have not yet begun.
  std::vector<Workers::Job> outbox_;
  std::atomic<int> queued_ = 0;
  // The mount whose job runs on this thread, if any.
  static thread_local Mount* handingOver_;
};

thread_local Server::Mount* Server::Mount::handingOver_ = nullptr;

Server::Server(Settings settings, const ServiceFactory& makeBackend, Workers& workers)
    : settings_(std::move(settings)),
      bundleFolder_(settings_.bundleFolder),
      workers_(workers),
      backend_(std::make_unique<Mount>(*this, kBackendTerms, makeBackend)),
      rooms_(std::make_unique<Mount>(*this, kRoomTerms, MakeRooms)) {}

Server::~Server() = default;

ConnectionId Server::Open(net::Endpoint endpoint, const std::string& peer, Time now) {
  const ConnectionId id = ++lastId_;
  Mount& mount = endpoint == net::Endpoint::Backend ? *backend_ : *rooms_;
  connections_.emplace(id, Connection{&mount,
                                      peer,
                                      {mount.terms.messages, now},
                                      {kByteRate, now},
                                      awake_,
                                      mount.byHeard.insert(mount.byHeard.end(), id)});
  mount.Call(id, now, [id, peer](Service& service, Time then) { service.Open(id, peer, then); });
  return id;
}

void Server::Receive(ConnectionId id, std::string_view frame, Time now) {
  const auto found = connections_.find(id);
  if (found == connections_.end()) return;
  Connection& connection = found->second;
  // The server's clock moves on only with a tick, so a connection joins the last heard once a tick at most.
  if (connection.heardAt != awake_) {
    connection.heardAt = awake_;
    std::list<ConnectionId>& byHeard = connection.mount->byHeard;
    byHeard.splice(byHeard.end(), byHeard, connection.heardPlace);
  }

  if (frame.size() > net::kMaxFrameBytes) return Expel(id, "an oversized frame", now);
  if (!connection.messages.Take(1, now) || !connection.bytes.Take(frame.size(), now) ||
      connection.backlogBytes + frame.size() > kMaxBacklogBytes) {
    return Expel(id, "flooding", now);
  }
  if (connection.mount->Offer(id, frame, now)) return;
  std::optional<net::Message> message = net::Decode(frame);
  if (!message) return Expel(id, "a malformed frame", now);
  if (message->op == net::kPing) return Send(id, {id, net::Encode({.op = std::string(net::kPong)})});

  connection.backlogBytes += frame.size();
  connection.mount->Deliver(id, connection.gate, std::move(*message), frame.size(), now);
}

void Server::Close(ConnectionId id, Time now) {
  const auto closed = connections_.extract(id);
  if (!closed) return;
  closed.mapped().mount->byHeard.erase(closed.mapped().heardPlace);
  const std::shared_ptr<Gate> gate = closed.mapped().gate;
  gate->isOpen = false;
  closed.mapped().mount->Call(id, now, [id, gate](Service& service, Time then) {
    // After all that it had queued.
    if (gate->dropped > 0)
      LogWarning("[Server] Dropped {} requests of a connection that has gone", gate->dropped.load());
    service.Close(id, then);
  });
}

void Server::Tick(Time now) {
  if (tickedAt_ && now - *tickedAt_ < kTickInterval) return;
  awake_ += std::min(now - std::exchange(tickedAt_, now).value_or(now), kLongestTick);

  std::vector<ConnectionId> silent;
  for (const Mount* mount : {backend_.get(), rooms_.get()}) {
    for (const ConnectionId id : mount->byHeard) {
      if (awake_ - connections_.at(id).heardAt < mount->terms.silence) break;
      silent.push_back(id);
      LogInfo("[Server] Closing a connection from {}: it sent nothing for {} s", connections_.at(id).peer,
              std::chrono::duration_cast<std::chrono::seconds>(mount->terms.silence).count());
    }
  }
  for (const ConnectionId id : silent) Disconnect(id, now);

  for (Mount* mount : {backend_.get(), rooms_.get()}) {
    if (mount->isTickWaiting.exchange(true)) continue;
    mount->Call(std::nullopt, now, [mount](Service& service, Time then) {
      mount->isTickWaiting = false;
      service.Tick(then);
    });
  }
}

std::vector<net::Outgoing> Server::TakeOutput() { return std::exchange(output_, {}); }

std::optional<Path> Server::FileAt(std::string_view target) const {
  return BundleFileAt(bundleFolder_, target);
}

net::Responder::Health Server::HealthNow() const {
  if (isDatabaseAnswering_) return {true, "serving; the accounts' database answers"};
  return {false, "serving, but the accounts' database does not answer"};
}

void Server::Send(ConnectionId id, net::Outgoing outgoing) {
  if (connections_.contains(id)) output_.push_back(std::move(outgoing));
}

void Server::Expel(ConnectionId id, std::string_view reason, Time now) {
  LogWarning("[Server] Closing a connection from {} for {}", connections_.at(id).peer, reason);
  Disconnect(id, now);
}

void Server::Disconnect(ConnectionId id, Time now) {
  if (connections_.contains(id)) output_.push_back({id, std::nullopt});
  Close(id, now);
}

}  // namespace gemward::server
