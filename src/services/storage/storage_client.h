#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/link.h"
#include "net/time.h"

namespace gemward {

enum class StorageError { NotFound, Unreachable };

// A request to storage, which changes only within Poll. Letting go of it cancels it.
struct StorageRequest {
  bool isDone = false;
  std::optional<StorageError> error;
  // From 0 to 1.
  float progress = 0;
  // What Download takes.
  std::string address;
  int64_t sizeBytes = 0;
  // Of a download that has succeeded. The caller may move it out.
  std::string content;
};

// The game's way to the stored bundles.
class StorageClient {
 public:
  explicit StorageClient(net::Connector& connector) : connector_(connector) {}

  // Once a frame.
  void Poll(net::Time now);

  // Finds the address and size of a file such as "Assetbundle/Android_12/carddata". While the server cannot
  // be reached it tries again, for the retry time. A path with an empty, "." or ".." step is not found.
  std::shared_ptr<StorageRequest> Locate(std::string_view path);
  // One attempt, which fails when it makes no progress for the retry time.
  std::shared_ptr<StorageRequest> Download(std::string address);

  void SetRetryTime(net::Duration time) { retryTime_ = time; }

 private:
  struct Job {
    std::weak_ptr<StorageRequest> request;
    net::HttpMethod method;
    // Null between attempts.
    std::unique_ptr<net::Transfer> transfer;
    uint64_t receivedBytes = 0;
    std::optional<net::Time> progressedAt;
    net::Time retryAt;
  };

  std::shared_ptr<StorageRequest> Start(net::HttpMethod method, std::string address);
  void Advance(Job& job, StorageRequest& request, net::Time now);

  net::Connector& connector_;
  net::Duration retryTime_ = std::chrono::seconds(25);
  std::vector<Job> jobs_;
};

}  // namespace gemward
