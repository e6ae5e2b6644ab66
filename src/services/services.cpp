/*
 * Builds the set of service clients that belongs to the current App and drives them from its
 * Services phase. The backend's callbacks are passed on as events, and the rooms ask the backend
 * for their ticket. In a frame the backend is polled first, then the rooms and storage, all three
 * with the same time.
 */
#include "services/services.h"

#include <fmt/format.h>
#include "engine/core/app.h"
#include "engine/core/clock.h"
#include "net/backend_protocol.h"
#include "services/backend/backend_client.h"
#include "services/rooms/room_client.h"
#include "services/storage/storage_client.h"

namespace gemward {
namespace {

PerApp<std::unique_ptr<Services>> current;

Path LoginFileFor(const Path& profile, std::string_view serverName) {
  constexpr size_t kNameLength = 16;
  if (profile.empty()) return {};
  if (serverName.empty()) return profile / "login.json";
  return profile / fmt::format("login-{}.json", net::backend::Digest(serverName).substr(0, kNameLength));
}

}  // namespace

Services& Services::Start(net::Connector& connector, const Path& profile, std::string_view serverName) {
  // The new services are built before the old ones, if there are any, are destroyed.
  current->reset(new Services(connector, LoginFileFor(profile, serverName)));
  return Get();
}

Services& Services::Get() {
  if (!*current) throw std::logic_error("This client's services have not been started");
  return **current;
}

// The ticket is fetched when a connection opens, not here. backend_ is declared before rooms_, so
// it is built first and outlives it.
Services::Services(net::Connector& connector, Path loginFile)
    : backend_(std::make_unique<BackendClient>(connector, std::move(loginFile))),
      rooms_(std::make_unique<RoomClient>(connector, [this] { return backend_->roomTicket(); })),
      storage_(std::make_unique<StorageClient>(connector)) {
  backend_->onAvailable = [this](bool available) { onBackendAvailable(available); };
  backend_->onMessage = [this](JsonView data) { onBackendMessage(data); };
  backend_->onUntrusted = [this] { onBackendUntrusted(); };
  App::Get().on(FramePhase::Services).Add(this, &Services::Poll);
}

// Defined here because the header only declares the client types, which unique_ptr must know in
// full to delete.
Services::~Services() = default;

void Services::Poll() {
  const net::Time now{net::Duration(Clock::Get().UnixMillis())};
  backend_->Poll(now);
  Guarded("a room listener", this, [&] { rooms_->Poll(now); });
  storage_->Poll(now);
  advert.Poll(now);
  push.Poll();
  facebook.Poll();
  playGames.Poll();
}

}  // namespace gemward
