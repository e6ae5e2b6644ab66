#pragma once

#include <memory>
#include <string_view>

#include "base/files.h"
#include "base/json.h"
#include "engine/core/event.h"
#include "services/platform/analytics.h"
#include "services/platform/push_messaging.h"
#include "services/platform/rewarded_advert.h"
#include "services/platform/social_sign_in.h"
#include "services/platform/web_pages.h"

namespace gemward {

namespace net {
class Connector;
}
class BackendClient;
class RoomClient;
class StorageClient;

// Everything outside the device that one running client calls. The App polls it once a frame.
class Services : public Object {
 public:
  // Gives the current App its services. The connector must outlive the App. A login is kept in the profile
  // folder, if there is one, apart for each `serverName`, so that no server learns another's secrets.
  static Services& Start(net::Connector& connector, const Path& profile, std::string_view serverName = {});
  // Throws before Start.
  static Services& Get();

  ~Services() override;

  BackendClient& backend() const { return *backend_; }
  RoomClient& rooms() const { return *rooms_; }
  StorageClient& storage() const { return *storage_; }

  // The backend has become available, or has been lost.
  Event<bool> onBackendAvailable;
  // The server's certificate is not trusted, and an attempt to connect has failed on it.
  Event<> onBackendUntrusted;
  Event<JsonView> onBackendMessage;

  Analytics analytics{"analytics"};
  Analytics attribution{"attribution"};
  RewardedAdvert advert;
  PushMessaging push;
  SocialSignIn facebook;
  SocialSignIn playGames;
  WebPages web;

 private:
  Services(net::Connector& connector, Path loginFile);

  void Poll();

  std::unique_ptr<BackendClient> backend_;
  std::unique_ptr<RoomClient> rooms_;
  std::unique_ptr<StorageClient> storage_;
};

}  // namespace gemward
