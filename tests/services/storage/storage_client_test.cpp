/*
 * Exercises a storage client against a server on a simulated network, where time moves when a test
 * calls Step. A request made by Locate or Download is therefore checked after a chosen number of
 * frames, and the wire is told to slow, refuse or drop traffic at exact moments in between.
 */
#include "services/storage/storage_client.h"

#include "services/network_test.h"

namespace gemward {
namespace {

class StorageTest : public NetworkTest {
 protected:
  StorageTest() {
    // Two of these must stay out of reach: server.json lies inside the served folder and secret
    // beside it.
    for (const char* name : {"bundles/carddata", "bundles/server.json", "secret"}) {
      EXPECT_TRUE(WriteFile(folder.path() / name, "0123456789"));
    }
    network.server().ServeBundlesFrom(folder.path() / "bundles");
  }

  void Step(int frames = 1) {
    for (int frame = 0; frame < frames; ++frame) {
      // The network moves on first, so that the poll sees what arrived in this frame and the new
      // time.
      Pass(kFrame);
      storage.Poll(network.now());
    }
  }

  TemporaryFolder folder;
  net::MemoryConnector& wire = network.NewClient();
  // Built on the wire, so it has to be declared after it.
  StorageClient storage{wire};
};

TEST_F(StorageTest, GivesAddressSizeAndContentWithProgressWhateverTheSuffix) {
  // Ten bytes at five a step: half after the first Step, whole after the second.
  wire.SetDownloadBytesPerStep(5);
  for (const char* path : {"Assetbundle/Android_12/carddata", "Assetbundle/Android_3 b?/c/carddata"}) {
    const auto located = storage.Locate(path);
    Step();
    ASSERT_TRUE(located->isDone);
    EXPECT_EQ(located->sizeBytes, 10);
    const auto download = storage.Download(located->address);
    Step();
    EXPECT_EQ(download->progress, 0.5);
    Step();
    EXPECT_EQ(download->content, "0123456789");
  }
}

TEST_F(StorageTest, ServesNothingButBundles) {
  for (const std::string name : {"missing", "", "..", "../secret", "..%2Fsecret", "server.json"}) {
    // These go straight to Download, without passing through Locate.
    const auto download = storage.Download("/Assetbundle/Android_1/" + name);
    Step();
    EXPECT_EQ(download->error, StorageError::NotFound) << name;
  }
}

// A suffix or a bundle name that climbs out of the folder is refused before anything is sent, whatever a
// server would have made of it.
TEST_F(StorageTest, APathThatLeavesTheBundleFolderIsNeverAskedFor) {
  for (const char* path : {"Assetbundle/Android_1/../../bundles/carddata", "Assetbundle/Android_1/./carddata",
                           "Assetbundle/Android_1//carddata", "/Assetbundle/Android_1/carddata",
                           "Assetbundle/Android_1\\..\\carddata"}) {
    const auto located = storage.Locate(path);
    // No Step comes before this, so the refusal must already be there when Locate returns.
    EXPECT_TRUE(located->isDone) << path;
    EXPECT_EQ(located->error, StorageError::NotFound) << path;
    EXPECT_EQ(located->address, "") << path;
  }
}

TEST_F(StorageTest, LocatingRetriesForItsTimeAndABrokenDownloadFails) {
  storage.SetRetryTime(2s);
  wire.SetRefused(true);
  const auto early = storage.Locate("Assetbundle/Android_1/carddata");
  // The two seconds must run out for the early request between its frames 90 and 110; the late one
  // is then 20 frames old and still retrying when the wire recovers.
  Step(90);
  const auto late = storage.Locate("Assetbundle/Android_1/carddata");
  EXPECT_FALSE(early->isDone);
  Step(20);
  EXPECT_EQ(early->error, StorageError::Unreachable);
  wire.SetRefused(false);
  Step(40);
  EXPECT_EQ(late->sizeBytes, 10);

  wire.SetDownloadBytesPerStep(1);
  const auto download = storage.Download(late->address);
  // At one byte a step the content is still incomplete when the connection drops, and none of it
  // may be handed out.
  Step(3);
  wire.DropAll();
  Step();
  EXPECT_EQ(download->error, StorageError::Unreachable);
  EXPECT_EQ(download->content, "");
}

}  // namespace
}  // namespace gemward
