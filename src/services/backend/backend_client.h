#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "base/json.h"
#include "net/channel.h"
#include "services/backend/login_file.h"

namespace gemward {

struct BackendReply {
  bool success = false;
  // The result, or the error record of a failure.
  Json data;
  // A failure after which the request may still have been done: the server could not confirm it, or the
  // request went out and no answer came.
  bool isUncertain = false;
};

// The game's connection to the backend. It connects by itself, signs in again with the stored token, and
// answers every request exactly once, from a later Poll: with the server's reply or with the "timeout" error.
//
// An event goes with an id of its own. When its outcome is left in doubt (the server could not confirm its
// commit, or the connection went before its answer came), the client sends it again under that id, which the
// server answers as it answered the first, until an answer settles it; the caller hears that answer, or
// "timeout" once its time is up. Until it is settled nothing else is sent, reads included, so that no answer
// shows the account as it was before a commit that may yet land. Any other request is sent once, so one that
// timed out after it went out may or may not have taken effect.
class BackendClient {
 public:
  using Callback = std::function<void(const BackendReply&)>;

  static constexpr net::Duration kRequestTimeout = std::chrono::seconds(10);
  static constexpr net::Duration kReconnectPause = std::chrono::seconds(2);
  // Between the tries of a request whose outcome is in doubt.
  static constexpr net::Duration kSendAgainPause = std::chrono::seconds(1);

  // The connector must outlive the client.
  BackendClient(net::Connector& connector, Path loginFile);

  // Once a frame. Every callback comes from here.
  void Poll(net::Time now);

  // Connected, and the stored token has been accepted or cleared.
  bool available() const { return state_ == State::Available; }
  // Cuts short the pause before the next attempt to connect.
  void Reconnect();
  // Signs out and drops the stored login.
  void Reset();

  // Both are empty while nobody is signed in.
  const std::string& authToken() const { return login_.authToken(); }
  const std::string& userId() const { return login_.userId(); }
  // What a rooms host takes as proof of who this player is. It is renewed long before it runs out.
  const std::string& roomTicket() const { return roomTicket_; }
  // A secret: it signs this device's guest in.
  const std::string& deviceId() const { return login_.deviceId(); }

  // `op` is a request of net/backend_protocol.h. While the backend is unavailable the request waits for it.
  void Send(std::string_view op, JsonObject body, Callback callback);
  // A request has been sent, or waits to be, and its callback has yet to run, or its outcome is in doubt.
  bool hasUnanswered() const { return !requests_.empty(); }

  std::function<void(bool available)> onAvailable;
  // An attempt to connect has failed on the server's certificate, which is not trusted.
  std::function<void()> onUntrusted;
  std::function<void(JsonView data)> onMessage;

 private:
  enum class State { Disconnected, Connecting, Resuming, Available };

  struct Request {
    // Empty once it has been sent.
    std::optional<net::Message> unsent;
    // Null once it has been called.
    Callback callback;
    // Counted from the first Poll that sees the request.
    std::optional<net::Time> deadline;
    // What is sent again while its outcome is in doubt: only an event, which goes with an id of its own.
    std::optional<net::Message> again;
    bool isInDoubt = false;
    bool isTriedAgain = false;
    // While it is in doubt: when it is sent again, unless an answer settles it first. A try whose answer
    // does not come within the time-out is followed by another.
    net::Time tryAgainAt{};
  };

  void Connect(net::Time now);
  void Handle(net::Message message, net::Time now);
  void KeepLogin(JsonView reply, net::Time now);
  void FinishResume(const BackendReply& reply, net::Time now);
  void BecomeAvailable();
  void Drop(net::Time now);
  void Transmit(Request& request);
  // Sends again what is in doubt and due, and then, once nothing is, what waits, in order.
  void SendWhatIsDue(net::Time now);
  bool IsHeld() const;
  // Whether an answer to the request leaves its outcome in doubt, so that it is sent again.
  bool LeavesInDoubt(const Request& request, const BackendReply& reply) const;
  void Expire(net::Time now);
  void Complete(int64_t id, const BackendReply& reply);

  net::Connector& connector_;
  LoginFile login_;
  std::optional<net::Channel> channel_;
  State state_ = State::Disconnected;
  net::Time connectAt_{};
  net::Time handshakeDeadline_{};
  std::string roomTicket_;
  net::Time renewTicketAt_{};
  int64_t lastId_ = 0;
  int64_t resumeId_ = 0;
  std::map<int64_t, Request> requests_;
};

}  // namespace gemward
