/*
 * Drives the server and its clients over real sockets, with and without TLS, and checks what
 * arrives, what is refused and when a link ends. Most tests make a SocketHost in the test's own
 * process and reach it through a SocketConnector or a bare websocket; the last two start the built
 * program as a process of its own. The fixture's settings are shared by the hosts of a test, so a
 * test changes them before it makes the host that should see the change. Clients move only when
 * polled, which Await does between its looks at the condition, while hosts and links work on their
 * own.
 */
#include <fmt/format.h>
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket.hpp>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

#include "certificates/certificate.h"
#include "net/backend_protocol.h"
#include "net/sockets/address.h"
#include "net/sockets/socket_connector.h"
#include "process/raw_client.h"
#include "process/server_process.h"
#include "server/socket_host.h"
#include "services/backend/backend_client.h"
#include "services/network_test.h"
#include "services/storage/storage_client.h"

namespace gemward {
namespace {

using testing::ElementsAre;

// Polls the clients in real time until the condition holds. False when it takes absurdly long.
bool Await(const std::function<bool()>& condition, auto&... clients) {
  // The wall clock serves here because the same reading is handed to Poll as the clients' time.
  // With no clients given, nothing is polled and only the condition is asked again, about every
  // millisecond.
  const auto deadline = std::chrono::system_clock::now() + 30s;
  for (auto now = std::chrono::system_clock::now(); now < deadline; now = std::chrono::system_clock::now()) {
    (clients.Poll(std::chrono::time_point_cast<net::Duration>(now)), ...);
    if (condition()) return true;
    std::this_thread::sleep_for(1ms);
  }
  return false;
}

// Order matters among the members: settings takes its bundle folder from the temporary folder,
// which must be made first, and the log capture, declared first, is destroyed last, so that errors
// logged while the others go still fail the test.
class SocketsTest : public testing::Test {
 protected:
  // What a guest is told first.
  std::string Greeting(net::Connector& connector) {
    Guest guest(connector, "ann", settings.ticketKey);
    guest.client.Connect("1");
    EXPECT_TRUE(Await([&] { return !guest.notices.empty(); }, guest.client));
    // An ASSERT cannot stand in a function that returns a value, so after a failed wait it is at()
    // that throws, instead of reading an empty list.
    return guest.notices.at(0);
  }

  net::ListenOptions WithCertificateFor(const std::string& host, const std::string& fileName) {
    // One file serves as certificate and as key. The host names only whom the certificate is for:
    // the server listens on localhost either way, which is how a test gets a certificate whose
    // name does not fit. Port 0 lets the system pick a free port, which the host's URL then tells.
    const Path file = WriteCertificate(folder.path() / fileName, host);
    return {.address = {.host = "localhost", .port = 0}, .certificateFile = file, .keyFile = file};
  }

  LogCapture log{[](LogLevel level, std::string_view line) { EXPECT_NE(level, LogLevel::Error) << line; }};
  TemporaryFolder folder;
  server::Settings settings{.bundleFolder = folder.path()};
};

TEST_F(SocketsTest, OnePortCarriesMessagesAndBundlesWithAndWithoutTls) {
  // An odd size, which no buffer of an even size divides, so the last piece of the download is a
  // partial one.
  const std::string bundle(1'000'003, 'x');
  ASSERT_TRUE(WriteFile(folder.path() / "vfx", bundle));
  for (const net::ListenOptions& options :
       {net::ListenOptions(), WithCertificateFor("localhost", "own.pem")}) {
    const server::SocketHost host(settings, EchoService::Make, options);
    net::SocketConnector connector(host.url(), options.certificateFile);
    EXPECT_EQ(Greeting(connector), "master");

    const auto link = connector.Connect(net::Endpoint::Backend, {});
    const std::string frame = net::Encode({"echo", 1, Json(std::string(200'000, 'y'))});
    link->Send(frame);
    // Receive gives nothing until a frame has come, so the comparison fails and is tried again. A
    // frame that differs would be consumed by the attempt, and the wait would run out.
    EXPECT_TRUE(Await([&] { return link->Receive() == frame; }));
    // One byte over the limit costs the sender its link. The storage requests below use the same
    // connector afterwards, and are not affected.
    link->Send(std::string(net::kMaxFrameBytes + 1, ' '));
    EXPECT_TRUE(Await([&] { return link->state() == net::LinkState::Closed; }));

    StorageClient storage(connector);
    const auto located = storage.Locate("Assetbundle/Android_1 b/vfx");
    const auto missing = storage.Locate("Assetbundle/Android_1/none");
    // The download starts before the locating has been answered, from the address that Locate's
    // result holds at once, so that all three requests are under way together.
    const auto download = storage.Download(located->address);
    ASSERT_TRUE(Await([&] { return located->isDone && missing->isDone && download->isDone; }, storage));
    EXPECT_EQ(located->sizeBytes, bundle.size());
    EXPECT_EQ(missing->error, StorageError::NotFound);
    // Compared within EXPECT_TRUE, as EXPECT_EQ would print both megabytes when they differ.
    EXPECT_TRUE(download->content == bundle);
  }
}

// A client that reads nothing for a while fills its socket and the server's: the server's writes are then
// cut short and must wait, and what it sent must still arrive whole, long and short, its own and shared.
TEST_F(SocketsTest, FramesToAClientThatReadsLateArriveWhole) {
  namespace asio = boost::asio;
  namespace websocket = boost::beast::websocket;
  const server::SocketHost host(settings, EchoService::Make);
  const net::Address address = net::Address::FromUrl(host.url()).value();
  asio::io_context context;
  std::vector<std::unique_ptr<websocket::stream<asio::ip::tcp::socket>>> clients;
  // Echoes of 200 KB and of 100 bytes, and answers of 1 MB and of 100 bytes shared as a lobby's list is.
  std::vector<std::string> frames;
  std::vector<std::string> answers;
  // The kinds repeat every four: index 0 echoes 1000 * 200 = 200,000 letters, index 1 echoes 10 *
  // 200 = 2,000, index 2 asks for a shared answer of 1000 times 1000 letters and index 3 for one
  // of 10 times 10. Four rounds come to some 4.8 MB of answers for each client, which stays below
  // the 8 MiB of unread data at which the next test sees a client cut off.
  for (int index = 0; index < 16; ++index) {
    const std::string text(index % 2 == 0 ? 1000 : 10, static_cast<char>('a' + index));
    const net::Message message =
        index % 4 < 2 ? net::Message{"echo", index, Json(std::string(text.size() * 200, text[0]))}
                      : net::Message{"shared", index, JsonObject{{"text", text}, {"times", text.size()}}};
    frames.push_back(net::Encode(message));
    answers.push_back(net::Encode(message.op == "shared" ? EchoService::SharedAnswer(message) : message));
  }
  for (int count = 0; count < 3; ++count) {
    auto& client = clients.emplace_back(std::make_unique<websocket::stream<asio::ip::tcp::socket>>(context));
    // A small receive buffer, which the system does not grow, keeps the server's writes waiting.
    client->next_layer().open(asio::ip::tcp::v4());
    // Set before connecting, since TCP settles the scale of its window in the handshake.
    client->next_layer().set_option(asio::socket_base::receive_buffer_size(4096));
    client->next_layer().connect({asio::ip::make_address(address.host), address.port});
    client->handshake(address.HostAndPort(), net::PathOf(net::Endpoint::Backend));
    // The shared answers are longer than the frames that a client may send.
    client->read_message_max(size_t{4} << 20);
    // These writes block, and nothing is read meanwhile. The server must go on reading frames
    // while its own answers wait, or a client could hang here.
    for (const std::string& frame : frames) client->write(asio::buffer(frame));
  }
  // Time for the answers to pile up before the first read.
  std::this_thread::sleep_for(500ms);

  std::vector<std::vector<std::string>> received(clients.size());
  std::vector<boost::beast::flat_buffer> buffers(clients.size());
  // Reads one frame, then asks for the next, as a websocket stream allows one read at a time. The
  // index is captured by value because the parameter is gone when the handler runs. After an error
  // the chain ends, and the short list fails the comparison below.
  std::function<void(size_t)> readNext = [&](size_t index) {
    clients[index]->async_read(buffers[index], [&, index](boost::system::error_code error, size_t) {
      if (error) return;
      received[index].push_back(boost::beast::buffers_to_string(buffers[index].data()));
      buffers[index].clear();
      if (received[index].size() < answers.size()) readNext(index);
    });
  };
  for (size_t index = 0; index < clients.size(); ++index) readNext(index);
  // Returns as soon as no read is outstanding, which is when each client has all 16 answers or has
  // failed; the 30 seconds are only the bound.
  context.run_for(30s);

  // The echo answers on another thread, and may change the order.
  std::ranges::sort(answers);
  // Sorting drops the order alone: a frame that is lost, doubled or damaged still makes the lists
  // differ.
  for (auto& some : received) {
    std::ranges::sort(some);
    EXPECT_TRUE(some == answers);
  }
}

// A client that reads nothing while it is sent frames, shared as a lobby's list is, is cut off once it leaves
// too much unread, over TLS as without it, and the log says why.
TEST_F(SocketsTest, AClientThatLeavesTooMuchUnreadIsCutOffAndTheLogSaysWhy) {
  for (const net::ListenOptions& options :
       {net::ListenOptions(), WithCertificateFor("localhost", "own.pem")}) {
    // The host logs from threads of its own, hence the lock. Both are declared before the capture
    // and the host, and so outlive whatever is logged while the host shuts down.
    std::mutex mutex;
    std::vector<std::string> lines;
    const LogCapture capture{[&](LogLevel level, std::string_view line) {
      EXPECT_NE(level, LogLevel::Error) << line;
      const std::lock_guard lock(mutex);
      if (level == LogLevel::Info) lines.emplace_back(line);
    }};
    const auto isCutOff = [&] {
      const std::lock_guard lock(mutex);
      return std::ranges::count(
                 lines,
                 "[SocketListener] Closing a connection from 127.0.0.1: it left more than 8 MiB unread") == 1;
    };
    const server::SocketHost host(settings, EchoService::Make, options);
    RawClient client(host.url(), net::Endpoint::Backend, "127.0.0.1", {}, options.certificateFile);
    // 32 answers of 1 MB, more than the sockets hold and the bound together.
    for (int count = 1; count <= 32; ++count)
      client.Send("shared", JsonObject{{"text", std::string(1000, 'x')}, {"times", 1000}}, count);
    // No client is handed to Await, so the answers stay unread while it waits.
    EXPECT_TRUE(Await(isCutOff)) << host.url();
  }
}

// An owner of many links reads only those that say they have something: each frame, and the end, must be
// there to read once the link has said so.
TEST_F(SocketsTest, ALinkSaysWhenAFrameOrItsEndHasCome) {
  // Optional, so that the test can end the host while the connector and the link live on.
  std::optional<server::SocketHost> host(std::in_place, settings, EchoService::Make);
  net::SocketConnector connector(host->url());
  // Counted on another thread than the test's, and declared before the link, whose callback refers
  // to it.
  std::atomic<int> notices = 0;
  const std::unique_ptr<net::Link> link = connector.Connect(net::Endpoint::Backend, "", [&] { ++notices; });
  // The count runs from the link's start and is never reset, so each wait names the total: 1 for
  // the opening, 2 with the echo, 3 with the end.
  const auto awaitNotices = [&](int count) {
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (notices < count && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
    return notices >= count;
  };
  const std::string frame = net::Encode({"echo", 1});
  link->Send(frame);
  // The link's opening, and then the echo.
  ASSERT_TRUE(awaitNotices(2));
  EXPECT_EQ(link->Receive(), frame);
  // The one frame was all there was: an empty link reads as nothing, and is not an error.
  EXPECT_EQ(link->Receive(), std::nullopt);
  host.reset();
  ASSERT_TRUE(awaitNotices(3));
  EXPECT_EQ(link->state(), net::LinkState::Closed);
}

// A dial that fails ends the link as a close does, and says so too: its owner would otherwise wait for a link
// that never comes. The port is held by a socket that is bound and does not listen, which refuses the dial.
TEST_F(SocketsTest, ALinkWhoseDialFailsSaysThatItHasClosed) {
  boost::asio::io_context context;
  boost::asio::ip::tcp::socket taken(context);
  taken.open(boost::asio::ip::tcp::v4());
  taken.bind({boost::asio::ip::make_address("127.0.0.1"), 0});
  net::SocketConnector connector(fmt::format("ws://127.0.0.1:{}", taken.local_endpoint().port()));
  std::atomic<int> notices = 0;
  const std::unique_ptr<net::Link> link = connector.Connect(net::Endpoint::Backend, "", [&] { ++notices; });
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  while (notices == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
  // Exactly one: the failure is told once, with no notice of an opening before it.
  EXPECT_EQ(notices, 1);
  EXPECT_EQ(link->state(), net::LinkState::Closed);
}

// Whatever is wrong, the guest must be told of a disconnection first, and never reach the master.
TEST_F(SocketsTest, AClientRefusesAWrongCertificateAndAWayOutOfTls) {
  const net::ListenOptions own = WithCertificateFor("localhost", "own.pem");
  const net::ListenOptions impostor = WithCertificateFor("localhost", "impostor.pem");
  const net::ListenOptions misnamed = WithCertificateFor("example.org", "misnamed.pem");
  const server::SocketHost plain(settings, EchoService::Make);
  std::vector<std::string> warnings;
  const LogCapture capture([&](LogLevel level, std::string_view line) {
    if (level == LogLevel::Warning) warnings.emplace_back(line);
  });
  // In turn: the server shows another certificate than the trusted one, though for the same name;
  // the client names no certificate to trust; the certificate is the trusted one but is made out
  // to example.org; and all is well with the certificate, but the region's address leads to the
  // server without TLS.
  const std::tuple<net::ListenOptions, Path, std::string> cases[] = {{impostor, own.certificateFile, ""},
                                                                     {own, Path(), ""},
                                                                     {misnamed, misnamed.certificateFile, ""},
                                                                     {own, own.certificateFile, plain.url()}};
  for (const auto& [options, trusted, regionAddress] : cases) {
    // Set before the host is made, and in each round, so that an empty address also clears the one
    // before it.
    settings.regions[0].address = regionAddress;
    const server::SocketHost host(settings, EchoService::Make, options);
    net::SocketConnector connector(host.url(), trusted);
    EXPECT_EQ(Greeting(connector), "disconnected 1") << options.certificateFile << trusted << regionAddress;
    // In the last case the host itself is trusted, so the backend's link would not be reported as
    // untrusted.
    if (!regionAddress.empty()) continue;
    // The backend's link says why it closed.
    BackendClient backend(connector, folder.path() / "login");
    bool isUntrusted = false;
    backend.onUntrusted = [&isUntrusted] { isUntrusted = true; };
    EXPECT_TRUE(Await([&] { return isUntrusted; }, backend)) << options.certificateFile << trusted;
  }
  // The log says which flag of the game trusts a certificate, and so does a file that holds none.
  EXPECT_THAT(warnings, testing::Contains(testing::HasSubstr("Start the game with --trust naming the file of "
                                                             "the server's certificate")));
  const Path notPem = folder.path() / "not.pem";
  ASSERT_TRUE(WriteFile(notPem, "not a certificate"));
  for (const Path& file : {notPem, folder.path() / "missing.pem"}) {
    // The file is read as the connector is made, before any dial and even though this URL is one
    // without TLS.
    EXPECT_THAT([&] { net::SocketConnector(plain.url(), file); },
                testing::ThrowsMessage<std::runtime_error>(
                    testing::HasSubstr(file.string() + " (--trust) cannot be read as a certificate in PEM")));
  }
}

TEST_F(SocketsTest, BeyondLoopbackTheServerWantsTls) {
  // The options name no certificate, and an address open to other machines makes the constructor
  // throw instead of listening.
  EXPECT_THROW(server::SocketHost(settings, EchoService::Make, {.address = {.host = "0.0.0.0", .port = 0}}),
               std::invalid_argument);
}

TEST_F(SocketsTest, ARegionsRoomsAreOnItsOwnHost) {
  // Made first, because its port, and so the address that the region needs, is known only once it
  // listens. Both hosts have the same ticket key, so a ticket for one holds at the other.
  const server::SocketHost abroad(settings, EchoService::Make);
  settings.regions.push_back({net::RegionCode::Us, abroad.url()});
  const server::SocketHost home(settings, EchoService::Make);
  net::SocketConnector viaHome(home.url());
  net::SocketConnector direct(abroad.url());
  Guest ann(viaHome, "ann", settings.ticketKey);
  Guest bob(direct, "bob", settings.ticketKey);
  // Ann asks the home server for the region while Bob dials the other server directly. They can
  // meet in a room only if Ann was sent on to the region's host.
  ann.client.Connect("1", net::RegionCode::Us);
  bob.client.Connect("1");
  // The conditions are themselves the calls, made again at each turn until one returns true. Bob
  // tries to join only once Ann is in her room, as there is none to find before.
  ASSERT_TRUE(Await([&] { return ann.client.CreateRoom({}); }, ann.client));
  ASSERT_TRUE(
      Await([&] { return ann.client.isInRoom() && bob.client.JoinRandomRoom(""); }, ann.client, bob.client));
  ASSERT_TRUE(Await([&] { return bob.client.RaiseEvent(3, "last"); }, bob.client));
  // Leaves right after raising the event, which must still reach Ann ahead of the news that he
  // dropped.
  bob.client.Disconnect();
  ASSERT_TRUE(Await([&] { return ann.notices.size() >= 5; }, ann.client));
  EXPECT_THAT(std::vector(ann.notices.begin(), ann.notices.begin() + 5),
              ElementsAre("master", "joined 1", "entered 2", "2 raised 3 last", "dropped 2"));
}

// The backend's first tick is held until the test lets it go, and a guest must be greeted all the
// same.
TEST_F(SocketsTest, ABusyBackendDelaysNoRoom) {
  struct Stuck : EchoService {
    using EchoService::EchoService;
    void Tick(net::Time) override {
      // A promise can be set only once, and a second tick would throw without the exchange. Once
      // released, the future stays ready, so later ticks pass straight through.
      if (!isStuck.exchange(true)) stuck.set_value();
      release.wait();
    }
    std::atomic<bool> isStuck = false;
    std::promise<void> stuck;
    std::shared_future<void> release;
  };
  std::promise<void> release;
  std::future<void> stuck;
  const server::SocketHost host(settings, [&](server::ServiceHost& serviceHost, const server::Settings&) {
    auto service = std::make_unique<Stuck>(serviceHost);
    // Each future can be taken from its promise only once, so the host may call this factory a
    // single time. It must also have done so before the constructor returns, since the test waits
    // on the future right after.
    service->release = release.get_future();
    stuck = service->stuck.get_future();
    return service;
  });
  ASSERT_EQ(stuck.wait_for(60s), std::future_status::ready) << "the backend was never ticked";
  net::SocketConnector connector(host.url());
  EXPECT_EQ(Greeting(connector), "master");
  // Lets the held tick return before the host is destroyed at the end of the test.
  release.set_value();
}

TEST_F(SocketsTest, TheProgramKeepsAnAnsweredSignInThroughAKillAndStopsCleanlyOnSigterm) {
  std::vector<std::string> userIds;
  // Both rounds use the same data folder and login file. The first signs in and is killed once the
  // ticket has come; the second sends no sign-in, and gets its ticket from what the killed server
  // and the client had kept.
  for (const int signal : {SIGKILL, SIGTERM}) {
    ServerProcess server(folder.path() / "data");
    net::SocketConnector connector(server.url());
    BackendClient backend(connector, folder.path() / "login");
    if (userIds.empty()) {
      backend.Send(net::backend::kDeviceSignIn, {{"deviceId", backend.deviceId()}, {"displayName", "Ann"}},
                   [](const BackendReply&) {});
    }
    ASSERT_TRUE(Await([&] { return !backend.roomTicket().empty(); }, backend));
    userIds.push_back(backend.userId());
    RoomClient rooms(connector, [&] { return backend.roomTicket(); });
    rooms.Connect("1");
    ASSERT_TRUE(Await([&] { return rooms.isConnected(); }, rooms));
    // Compared with the first round's id: after the kill it must be the same account, and not a
    // new one.
    EXPECT_EQ(rooms.localPlayer().userId, userIds.front());
    EXPECT_EQ(std::filesystem::status(folder.path() / "data").permissions(),
              std::filesystem::perms::owner_all);
    // Stop tells whether the program ended cleanly, which a killed one cannot.
    EXPECT_EQ(server.Stop(signal), signal == SIGTERM);
  }
}

// A developer steps the days with --clock-ahead: the login claim of a server a day ahead pays tomorrow's day.
TEST_F(SocketsTest, TheProgramsClockCanRunADayAhead) {
  // With an offset of 0 the server's day turns at midnight UTC, the same as in dayOfMonth below.
  // The 1440 minutes are 24 hours, one whole day.
  const Path bundles = ChangedBundles(folder.path() / "bundles", {{"/days/offsetMinutes", 0}});
  ServerProcess server(folder.path() / "data", std::nullopt, {"--bundles", bundles, "--clock-ahead", "1440"});
  net::SocketConnector connector(server.url());
  BackendClient backend(connector, folder.path() / "login");
  backend.Send(net::backend::kDeviceSignIn, {{"deviceId", backend.deviceId()}, {"displayName", "Ann"}},
               [](const BackendReply&) {});
  ASSERT_TRUE(Await([&] { return !backend.roomTicket().empty(); }, backend));
  const auto dayOfMonth = [](std::chrono::system_clock::time_point moment) {
    return static_cast<int>(
        unsigned(std::chrono::year_month_day(std::chrono::floor<std::chrono::days>(moment)).day()));
  };
  // Taken before and after the claim, as midnight may pass between them: begun at 23:59:59 on the
  // 9th, the claim may pay the 10th or the 11th, and either is right.
  const int before = dayOfMonth(std::chrono::system_clock::now() + std::chrono::days(1));
  std::optional<BackendReply> claim;
  backend.Send(net::backend::kEvent, {{"key", "CLAIM_LOGIN"}, {"attributes", JsonObject()}},
               [&](const BackendReply& reply) { claim = reply; });
  ASSERT_TRUE(Await([&] { return claim.has_value(); }, backend));
  const int after = dayOfMonth(std::chrono::system_clock::now() + std::chrono::days(1));
  ASSERT_TRUE(claim->success);
  EXPECT_THAT(JsonView(claim->data)["today"].Int(), testing::AnyOf(before, after));
}

}  // namespace
}  // namespace gemward
