/*
 * Simulates a network between one client and a server in the same thread. Links and transfers
 * share their records with the connector: the client's side fills or reads them, and the two
 * Deliver calls move frames on through queues stamped with the time they are due. DeliverToServer
 * sets the clock that DeliverToClient also uses, so it comes first in a step. A closed wire leaves
 * the connector's list at the next DeliverToServer that is not stalled, but lives on while its
 * link holds it.
 */
#include "net/memory_connector.h"

#include <algorithm>
#include <deque>
#include <utility>

namespace gemward::net {
namespace {

// A frame on its way, or without one the news that its sender has closed.
struct Parcel {
  Time due;
  std::optional<std::string> frame;
};

// Looks only at the front, so frames keep their order even when the delay is shortened between
// them.
std::optional<Parcel> TakeDue(std::deque<Parcel>& parcels, Time now) {
  if (parcels.empty() || parcels.front().due > now) return std::nullopt;
  Parcel parcel = std::move(parcels.front());
  parcels.pop_front();
  return parcel;
}

}  // namespace

// The state of one connection, owned jointly by the connector and the client's link. It has no
// connection id until the server has opened it.
struct MemoryConnector::Wire {
  Endpoint endpoint;
  std::optional<ConnectionId> connection;
  bool isClosed = false;
  // What the client has sent since the last step.
  std::vector<std::optional<std::string>> unsent;
  std::deque<Parcel> toServer;
  std::deque<Parcel> toClient;
  std::deque<std::string> arrived;
};

struct MemoryConnector::Download {
  HttpMethod method;
  std::string target;
  Time due;
  std::optional<std::string> body;
  TransferProgress progress;
};

class MemoryConnector::WireLink : public Link {
 public:
  explicit WireLink(std::shared_ptr<Wire> wire) : wire_(std::move(wire)) {}
  // The news of closing queues behind the frames sent before it, so those still reach the server.
  ~WireLink() override { wire_->unsent.emplace_back(); }

  LinkState state() const override {
    // Frames that arrived before the end can still be read, and until then the link does not count
    // as closed.
    if (wire_->isClosed && wire_->arrived.empty()) return LinkState::Closed;
    return wire_->connection ? LinkState::Open : LinkState::Connecting;
  }

  void Send(std::string frame) override {
    if (!wire_->isClosed) wire_->unsent.emplace_back(std::move(frame));
  }

  std::optional<std::string> Receive() override {
    if (wire_->arrived.empty()) return std::nullopt;
    std::string frame = std::move(wire_->arrived.front());
    wire_->arrived.pop_front();
    return frame;
  }

 private:
  std::shared_ptr<Wire> wire_;
};

class MemoryConnector::DownloadTransfer : public Transfer {
 public:
  explicit DownloadTransfer(std::shared_ptr<Download> download) : download_(std::move(download)) {}
  // Any status ends the download, so the connector drops it at its next step.
  ~DownloadTransfer() override { download_->progress.status = HttpStatus::Unreachable; }

  TransferProgress progress() const override { return download_->progress; }
  // Advance takes a missing body as a file not yet read, so the body may be taken only once the
  // status is set.
  std::string TakeBody() override { return std::exchange(download_->body, std::nullopt).value_or(""); }

 private:
  std::shared_ptr<Download> download_;
};

MemoryConnector::MemoryConnector(std::string peer, Time now) : peer_(std::move(peer)), now_(now) {}

std::unique_ptr<Link> MemoryConnector::Connect(Endpoint endpoint, std::string_view) {
  return std::make_unique<WireLink>(wires_.emplace_back(std::make_shared<Wire>(Wire{endpoint})));
}

std::unique_ptr<Transfer> MemoryConnector::Fetch(HttpMethod method, std::string_view target) {
  // One delay for the request to get there and one for the answer to come back.
  downloads_.push_back(std::make_shared<Download>(Download{method, std::string(target), now_ + 2 * delay_}));
  return std::make_unique<DownloadTransfer>(downloads_.back());
}

void MemoryConnector::Drop(Endpoint endpoint) {
  for (const auto& wire : wires_) {
    if (wire->endpoint == endpoint) wire->isClosed = true;
  }
}

// Downloads end at once, but wires stay listed so that the next DeliverToServer can tell the
// server.
void MemoryConnector::DropAll() {
  for (const auto& wire : wires_) wire->isClosed = true;
  for (const auto& download : std::exchange(downloads_, {}))
    download->progress.status = HttpStatus::Unreachable;
}

void MemoryConnector::DeliverToServer(Responder& server, Time now) {
  for (const auto& wire : wires_) {
    for (auto& frame : std::exchange(wire->unsent, {})) {
      if (!IsLost(Direction::ToServer, *wire, frame))
        wire->toServer.push_back({now_ + delay_, std::move(frame)});
    }
  }
  // Set after the queueing above, so a frame counts as sent at the previous step: with steps at
  // 100 and 116 ms and a delay of 50, it is due at 150, not 166.
  now_ = now;
  // Frames are queued even while stalled, and those that are due arrive once the stall ends.
  if (isStalled_) return;

  for (const auto& wire : wires_) {
    Advance(*wire, server);
    if (wire->isClosed && wire->connection) server.Close(*wire->connection, now);
  }
  std::erase_if(wires_, [](const auto& wire) { return wire->isClosed; });

  for (const auto& download : downloads_) Advance(*download, server);
  std::erase_if(downloads_, [](const auto& download) { return download->progress.status.has_value(); });
}

void MemoryConnector::DeliverToClient(const std::vector<Outgoing>& output) {
  for (const auto& wire : wires_) {
    for (const Outgoing& outgoing : output) {
      // A wire that the server has not opened has no id and so matches no output.
      if (outgoing.connection != wire->connection) continue;
      const std::string* bytes = outgoing.bytes();
      // Output without bytes becomes the news of closing, behind the frames queued before it.
      std::optional<std::string> frame = bytes ? std::optional(*bytes) : std::nullopt;
      if (!IsLost(Direction::ToClient, *wire, frame))
        wire->toClient.push_back({now_ + delay_, std::move(frame)});
    }
    while (!isStalled_ && !wire->isClosed) {
      std::optional<Parcel> parcel = TakeDue(wire->toClient, now_);
      if (!parcel) break;
      if (parcel->frame) wire->arrived.push_back(std::move(*parcel->frame));
      wire->isClosed = !parcel->frame;
    }
  }
}

void MemoryConnector::ForgetServer() {
  DropAll();
  // Without wires, no later step can report these connections to a new server.
  wires_.clear();
}

void MemoryConnector::Advance(Wire& wire, Responder& server) {
  // Refusal touches only wires that are not open yet; the others carry on.
  if (!wire.connection && isRefused_) wire.isClosed = true;
  if (!wire.connection && !wire.isClosed) wire.connection = server.Open(wire.endpoint, peer_, now_);
  while (!wire.isClosed) {
    const std::optional<Parcel> parcel = TakeDue(wire.toServer, now_);
    if (!parcel) break;
    if (parcel->frame) server.Receive(*wire.connection, *parcel->frame, now_);
    wire.isClosed = !parcel->frame;
  }
}

// Does nothing until the download is due, then reads the file once and hands out a share of it at
// each step.
void MemoryConnector::Advance(Download& download, const Responder& server) const {
  TransferProgress& progress = download.progress;
  if (progress.status || download.due > now_) return;
  if (!download.body) {
    const Path file = server.FileAt(download.target).value_or(Path());
    if (isRefused_ || !std::filesystem::is_regular_file(file)) {
      progress.status = isRefused_ ? HttpStatus::Unreachable : HttpStatus::NotFound;
      return;
    }
    progress.totalBytes = std::filesystem::file_size(file);
    // A HEAD has an empty body, so it ends in this same step with the file's size as its total.
    download.body = download.method == HttpMethod::Get ? ReadFile(file).value() : "";
  }
  // At 16 MiB a step, a file of 40 MiB reports 16, 32 and then 40, and ends at the third step.
  progress.receivedBytes =
      std::min<uint64_t>(progress.receivedBytes + downloadBytesPerStep_, download.body->size());
  if (progress.receivedBytes == download.body->size()) progress.status = HttpStatus::Ok;
}

// Asked when a frame is queued, not when it is due. The news of closing and frames that do not
// decode are never lost.
bool MemoryConnector::IsLost(Direction direction, const Wire& wire,
                             const std::optional<std::string>& frame) const {
  if (!lossRule_ || !frame) return false;
  const std::optional<Message> message = Decode(*frame);
  return message && lossRule_(direction, wire.endpoint, *message);
}

}  // namespace gemward::net
