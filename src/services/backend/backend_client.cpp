#include "services/backend/backend_client.h"

#include <algorithm>

#include "base/log.h"
#include "net/backend_protocol.h"

namespace gemward {
namespace {

namespace protocol = net::backend;

constexpr net::Duration kTicketRenewal = protocol::kTicketLife / 4;

}  // namespace

BackendClient::BackendClient(net::Connector& connector, Path loginFile)
    : connector_(connector), login_(std::move(loginFile)) {}

void BackendClient::Poll(net::Time now) {
  if (state_ == State::Disconnected && now >= connectAt_) Connect(now);

  // Everything is taken in before anything is handled, so that a request made by a callback is answered on a
  // later frame however quick the server is.
  std::vector<net::Message> arrived;
  while (channel_) {
    std::optional<net::Message> message = channel_->Receive(now);
    if (!message) break;
    arrived.push_back(std::move(*message));
  }
  for (net::Message& message : arrived) Handle(std::move(message), now);

  if (channel_ &&
      (channel_->state() == net::LinkState::Closed || (!available() && now >= handshakeDeadline_)))
    Drop(now);
  if (state_ == State::Connecting && channel_->state() == net::LinkState::Open) {
    state_ = State::Resuming;
    resumeId_ = ++lastId_;
    if (authToken().empty())
      BecomeAvailable();
    else
      channel_->Send({std::string(protocol::kResume), resumeId_, JsonObject{{"authToken", authToken()}}});
  }
  if (available() && !authToken().empty() && now >= renewTicketAt_) {
    renewTicketAt_ = now + kTicketRenewal;
    Send(protocol::kRenewTicket, {}, nullptr);
  }
  SendWhatIsDue(now);
  Expire(now);
}

void BackendClient::Reconnect() { connectAt_ = {}; }

void BackendClient::Reset() {
  if (!authToken().empty()) Send(protocol::kSignOut, {}, nullptr);
  login_.Forget();
  roomTicket_.clear();
}

void BackendClient::Send(std::string_view op, JsonObject body, Callback callback) {
  const int64_t id = ++lastId_;
  const bool isHeld = IsHeld();
  Request& request = requests_[id];
  if (op == protocol::kEvent) {
    body["requestId"] = protocol::NewSecret().substr(0, 32);
    JsonObject again = body;
    again["isSentAgain"] = true;
    request.again = net::Message{std::string(op), id, std::move(again)};
  }
  request.unsent = net::Message{std::string(op), id, std::move(body)};
  request.callback = std::move(callback);
  if (available() && !isHeld) Transmit(request);
}

bool BackendClient::IsHeld() const {
  return std::ranges::any_of(requests_,
                             [](const auto& entry) { return entry.second.isInDoubt || entry.second.unsent; });
}

void BackendClient::SendWhatIsDue(net::Time now) {
  if (!available()) return;
  bool isInDoubt = false;
  for (auto& [id, request] : requests_) {
    if (!request.isInDoubt) continue;
    isInDoubt = true;
    if (now < request.tryAgainAt) continue;
    channel_->Send(*request.again);
    request.isTriedAgain = true;
    request.tryAgainAt = now + kRequestTimeout;
  }
  if (isInDoubt) return;
  for (auto& [id, request] : requests_)
    if (request.unsent) Transmit(request);
}

bool BackendClient::LeavesInDoubt(const Request& request, const BackendReply& reply) const {
  if (!request.again || reply.success) return false;
  const std::string error = JsonView(reply.data)["error"].String();
  // A try after the first that found the first's commit still under way did nothing itself.
  return error == protocol::kNotConfirmed || (request.isTriedAgain && error == "busy");
}

void BackendClient::Connect(net::Time now) {
  channel_.emplace(connector_.Connect(net::Endpoint::Backend, {}), kRequestTimeout);
  state_ = State::Connecting;
  handshakeDeadline_ = now + kRequestTimeout;
}

void BackendClient::Handle(net::Message message, net::Time now) {
  if (message.op == protocol::kPush) {
    if (onMessage) onMessage(message.body);
    return;
  }
  BackendReply reply{message.op == protocol::kReply, std::move(message.body)};
  reply.isUncertain = !reply.success && JsonView(reply.data)["error"].String() == protocol::kNotConfirmed;
  // Also after the request has timed out: the server now takes this connection for that player.
  if (reply.success) KeepLogin(reply.data, now);
  if (state_ == State::Resuming && message.id == resumeId_) return FinishResume(reply, now);
  const auto request = requests_.find(message.id);
  if (request != requests_.end() && LeavesInDoubt(request->second, reply)) {
    request->second.isInDoubt = true;
    request->second.tryAgainAt = now + kSendAgainPause;
    return;
  }
  Complete(message.id, reply);
}

void BackendClient::KeepLogin(JsonView reply, net::Time now) {
  if (reply.Has("authToken")) login_.Remember(reply["authToken"].String(), reply["userId"].String());
  if (!reply.Has("roomTicket") || authToken().empty()) return;
  roomTicket_ = reply["roomTicket"].String();
  renewTicketAt_ = now + kTicketRenewal;
}

void BackendClient::FinishResume(const BackendReply& reply, net::Time now) {
  if (!reply.success) {
    // Only a server that says so costs the player the login; one in trouble is tried again.
    if (JsonView(reply.data)["error"].String() != protocol::kNotSignedIn) return Drop(now);
    LogInfo("The backend no longer knows the stored login");
    login_.Forget();
    roomTicket_.clear();
  }
  BecomeAvailable();
}

void BackendClient::BecomeAvailable() {
  state_ = State::Available;
  if (onAvailable) onAvailable(true);
}

void BackendClient::Drop(net::Time now) {
  const bool wasAvailable = available();
  const bool wasUntrusted = channel_ && channel_->untrusted();
  channel_.reset();
  state_ = State::Disconnected;
  connectAt_ = now + kReconnectPause;
  // No reply can come any more to what went over that connection: an event is sent again on the next, and
  // anything else has timed out.
  for (auto& [id, request] : requests_) {
    if (request.unsent) continue;
    if (request.again) {
      request.isInDoubt = true;
      request.tryAgainAt = now;
    } else {
      request.deadline = now;
    }
  }
  if (wasAvailable && onAvailable) onAvailable(false);
  if (wasUntrusted && onUntrusted) onUntrusted();
}

void BackendClient::Transmit(Request& request) {
  channel_->Send(*request.unsent);
  request.unsent.reset();
}

void BackendClient::Expire(net::Time now) {
  std::vector<std::pair<int64_t, bool>> expired;
  for (auto& [id, request] : requests_) {
    if (!request.deadline) request.deadline = now + kRequestTimeout;
    if (now < *request.deadline || (request.isInDoubt && !request.callback)) continue;
    expired.emplace_back(id, !request.unsent);
  }
  for (const auto& [id, wasSent] : expired) {
    const BackendReply timedOut{.data = JsonObject{{"error", protocol::kTimeout}}, .isUncertain = wasSent};
    Request& request = requests_.at(id);
    // An event that went out is in doubt until an answer settles it, and is sent again until one does; its
    // caller hears now.
    if (wasSent && request.again) {
      if (!std::exchange(request.isInDoubt, true)) request.tryAgainAt = now;
      if (const Callback callback = std::exchange(request.callback, nullptr)) callback(timedOut);
      continue;
    }
    Complete(id, timedOut);
  }
}

void BackendClient::Complete(int64_t id, const BackendReply& reply) {
  const auto request = requests_.extract(id);
  if (request && request.mapped().callback) request.mapped().callback(reply);
}

}  // namespace gemward
