#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include "base/files.h"
#include "base/json.h"

namespace gemward {
namespace {

TEST(JsonViewTest, WrongShapesReadAsAbsent) {
  const Json json = *ParseJson(R"({"n": 3, "huge": 1e300, "wide": 5000000000, "list": [1, "x", 2]})");
  const JsonView view(json);
  EXPECT_EQ(view["n"].Int(), 3);
  EXPECT_EQ(view["n"]["deeper"].At(4).String("none"), "none");
  EXPECT_FALSE(view["huge"].AsLong());
  EXPECT_FALSE(view["wide"].AsInt());
  EXPECT_EQ(view["wide"].Long(), 5000000000);
  EXPECT_THAT(view["list"].Ints(), testing::ElementsAre(1, 2));
  EXPECT_FALSE(ParseJson("[[[1]]]", 2));
}

TEST(FilesTest, OnlyNamesThatStayInTheirFolderAreContained) {
  EXPECT_TRUE(IsContainedName("sprites/ui/a..b.png"));
  for (const char* name : {"", "/etc/passwd", "../a", "a/../../b", "a//b", "a/", "a\\b", "."}) {
    EXPECT_FALSE(IsContainedName(name)) << name;
  }
}

TEST(FilesTest, AnOwnerOnlyFolderIsMadeSoOrBecomesSo) {
  const TemporaryFolder folder;
  using std::filesystem::perms;
  for (const Path& path : {folder.path() / "new/data", folder.path()}) {
    std::filesystem::permissions(folder.path(), perms::owner_all | perms::group_read | perms::others_read);
    ASSERT_TRUE(MakeOwnerOnlyFolder(path));
    EXPECT_EQ(std::filesystem::status(path).permissions(), perms::owner_all) << path;
  }
}

TEST(FilesTest, WritingReplacesTheFileAndLeavesNoDraft) {
  const TemporaryFolder folder;
  const Path path = folder.path() / "new/secret";
  ASSERT_TRUE(WriteFile(path, "a longer text"));
  ASSERT_TRUE(WriteFile(path, "short", FileAccess::OwnerOnly));
  using std::filesystem::perms;
  EXPECT_EQ(ReadFile(path), "short");
  EXPECT_EQ(std::filesystem::status(path).permissions(), perms::owner_read | perms::owner_write);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(path.parent_path()), {}), 1);
}

}  // namespace
}  // namespace gemward
