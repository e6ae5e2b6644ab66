/*
 * Turns storage paths into requests and carries them forward from Poll. Locate asks for a file's
 * headers and Download fetches a body. Start sends the first attempt at once and files a job
 * beside the request the caller holds, then Advance copies the transfer's state into that request
 * until it is done.
 */
#include "services/storage/storage_client.h"

#include "base/files.h"
#include "base/log.h"

namespace gemward {
namespace {

using net::HttpMethod;
using net::HttpStatus;

constexpr net::Duration kRetryInterval = std::chrono::seconds(1);

// The suffix in a path is the backend's free text.
std::string AddressOf(std::string_view path) {
  constexpr std::string_view kPlain = "/_-.";
  std::string address = "/";
  // A space becomes "%20", so "a b" gives "/a%20b". The byte is unsigned because isalnum is
  // undefined for negative values.
  for (const unsigned char c : path) {
    const bool isPlain = std::isalnum(c) || kPlain.find(c) != std::string_view::npos;
    address += isPlain ? std::string(1, c) : fmt::format("%{:02X}", c);
  }
  return address;
}

void Fail(StorageRequest& request, StorageError error) {
  LogWarning("[StorageClient] {} {}", error == StorageError::NotFound ? "No such file:" : "Cannot reach",
             request.address);
  request.error = error;
  request.sizeBytes = 0;
  request.isDone = true;
}

}  // namespace

void StorageClient::Poll(net::Time now) {
  for (auto job = jobs_.begin(); job != jobs_.end();) {
    // The job holds its request weakly. Once the caller has let go the lock fails, and erasing the
    // job drops its transfer too.
    const std::shared_ptr<StorageRequest> request = job->request.lock();
    if (request) Advance(*job, *request, now);
    job = !request || request->isDone ? jobs_.erase(job) : job + 1;
  }
}

std::shared_ptr<StorageRequest> StorageClient::Locate(std::string_view path) {
  // The suffix and the names in a path come from the backend and the manifest. A "." or ".." among its steps
  // could take the request out of the bundle folder on a server that resolves them, so it never goes out.
  if (!IsContainedName(path)) {
    LogWarning("[StorageClient] Refusing a path that leads out of its folder: {}", path);
    // Done from the start and without a job, so the caller sees the failure before the next Poll.
    return std::make_shared<StorageRequest>(StorageRequest{.isDone = true, .error = StorageError::NotFound});
  }
  return Start(HttpMethod::Head, AddressOf(path));
}

std::shared_ptr<StorageRequest> StorageClient::Download(std::string address) {
  return Start(HttpMethod::Get, std::move(address));
}

std::shared_ptr<StorageRequest> StorageClient::Start(HttpMethod method, std::string address) {
  auto request = std::make_shared<StorageRequest>(StorageRequest{.address = std::move(address)});
  jobs_.push_back({request, method, connector_.Fetch(method, request->address)});
  return request;
}

void StorageClient::Advance(Job& job, StorageRequest& request, net::Time now) {
  if (!job.transfer && now >= job.retryAt) job.transfer = connector_.Fetch(job.method, request.address);
  const net::TransferProgress progress = job.transfer ? job.transfer->progress() : net::TransferProgress();
  // The clock for giving up starts at the first Poll and starts again whenever more bytes have
  // come.
  if (!job.progressedAt || progress.receivedBytes > job.receivedBytes) job.progressedAt = now;
  job.receivedBytes = progress.receivedBytes;
  request.sizeBytes = static_cast<int64_t>(progress.totalBytes);
  // Without a known total the progress stays as it was, and nothing is divided by zero.
  if (progress.totalBytes > 0)
    request.progress = static_cast<float>(progress.receivedBytes) / progress.totalBytes;

  if (progress.status == HttpStatus::Ok) {
    request.content = job.transfer->TakeBody();
    request.progress = 1;
    request.isDone = true;
  } else if (progress.status == HttpStatus::NotFound) {
    Fail(request, StorageError::NotFound);
  } else if (now - *job.progressedAt >= retryTime_ || (progress.status && job.method == HttpMethod::Get)) {
    Fail(request, StorageError::Unreachable);
  } else if (progress.status) {
    job.transfer.reset();
    job.retryAt = now + kRetryInterval;
  }
}

}  // namespace gemward
