/*
 * Checks the JSON reading and the file helpers of the base library. For JSON the measure is
 * Boost's own parser: ReadsAsTheLibraryDoes gives both the same text and depth limit, and AreSame
 * compares the results more strictly than the library's equality would. One test feeds it chosen
 * texts and another randomly damaged ones. The file tests work on names alone or in a temporary
 * folder.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <boost/json/parse.hpp>
#include <random>

#include "base/files.h"
#include "base/json.h"

namespace gemward {
namespace {

// A lookup that fails gives a view that can be asked further, so a long chain needs one default at
// its end. 5000000000 is above 2147483647 and is absent as an int but present as a long, while
// 1e300 fits neither. The list of ints passes over "x". Three nested arrays exceed a depth limit
// of 2.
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

// The same value, number kinds and the order of keys included.
bool AreSame(const Json& a, const Json& b) {
  // The library calls a signed 1 and an unsigned 1 equal, so the kinds are compared first.
  if (a.kind() != b.kind()) return false;
  if (a.is_object()) {
    // Goes through the pairs side by side, because the library's own comparison of objects ignores
    // the order of keys.
    const JsonObject &first = a.get_object(), &second = b.get_object();
    return first.size() == second.size() &&
           std::equal(first.begin(), first.end(), second.begin(), [](const auto& x, const auto& y) {
             return x.key() == y.key() && AreSame(x.value(), y.value());
           });
  }
  if (a.is_array())
    return std::ranges::equal(a.get_array(), b.get_array(),
                              [](const Json& x, const Json& y) { return AreSame(x, y); });
  // Compares the bits, since -0.0 == 0.0 would hide a lost sign.
  if (a.is_double())
    return std::bit_cast<uint64_t>(a.get_double()) == std::bit_cast<uint64_t>(b.get_double());
  return a == b;
}

// What the JSON library's own parser makes of the text: the reading must not differ from it in anything.
testing::AssertionResult ReadsAsTheLibraryDoes(std::string_view text, size_t maxDepth = 64) {
  boost::json::parse_options options;
  options.max_depth = maxDepth;
  boost::json::error_code error;
  const Json expected = boost::json::parse(text, error, {}, options);
  const std::optional<Json> read = ParseJson(text, maxDepth);
  // Passes when both refuse the text, or when both accept it and the values are the same. A text
  // that only one of them accepts fails.
  if (error ? !read : read && AreSame(*read, expected)) return testing::AssertionSuccess();
  return testing::AssertionFailure() << (error ? "read what the library refuses: " : "read otherwise: ")
                                     << text;
}

TEST(JsonTest, TextsReadAsTheLibraryReadsThem) {
  const char* const texts[] = {
      // Numbers of each kind, at the edges of each.
      "0",
      "-0",
      "7",
      "-7",
      "123456789012345678",
      "-123456789012345678",
      "9223372036854775807",
      "9223372036854775808",
      "-9223372036854775808",
      "-9223372036854775809",
      "18446744073709551615",
      "18446744073709551616",
      "1.5",
      "-0.0",
      "1e3",
      "1E+3",
      "1e-3",
      "2.5e400",
      "1e-400",
      "01",
      "1.",
      ".5",
      "-",
      "+1",
      "1e",
      "1e+",
      "0x10",
      "1.0e2",
      "123456789012345678901234567890",
      // Strings, escapes and the characters of more than one byte.
      R"("")",
      R"("plain")",
      R"("a\"b\\c\/d\b\f\n\r\t")",
      R"("\u0041\u00e9\u4e2d\ud83d\ude00")",
      R"("\ud83d")",
      R"("\ude00")",
      R"("\ud83dx")",
      R"("\ud83d\u0041")",
      R"("\u12")",
      R"("\x")",
      "\"\t\"",
      "\"\x01\"",
      "\"caf\xc3\xa9\"",
      "\"\xc3\"",
      "\"\xc0\x80\"",
      "\"\xe0\x80\x80\"",
      "\"\xed\xa0\x80\"",
      "\"\xf4\x90\x80\x80\"",
      "\"\xf0\x9f\x98\x80\"",
      "\"\xff\"",
      "\"unended",
      "\"unended\\",
      // Structure.
      "[]",
      "{}",
      " [ 1 , 2 ] ",
      "[1,]",
      "[,1]",
      "{\"a\":1,}",
      "{\"a\" 1}",
      "{1:2}",
      R"({"a":1,"a":2,"b":3})",
      R"({"k\"ey":[true,false,null,{"x":[]}]})",
      "[1] x",
      "",
      "   ",
      "tru",
      "nulll",
      "[1 2]",
      "{\"a\":}",
      "\xef\xbb\xbf[]",
      "[1]\n",
      "/* */[]",
      "[\"a\\u0000b\"]",
      // A saved match: JSON inside a string, as the game sends it.
      R"({"roomID":"g1","snapshotJson":"{\"1_deckList\":\"1003,1004\",\"1_handIDList\":{\"r_9|1038\":\"r_9|1038|2|3\"}}"})",
  };
  for (const char* text : texts) EXPECT_TRUE(ReadsAsTheLibraryDoes(text));
  // The length is given because the text holds a zero byte, at which a plain C string would end
  // after three of its seven characters.
  EXPECT_TRUE(ReadsAsTheLibraryDoes(std::string_view("[\"a\0b\"]", 7)));
  // A long text, read apart from the short ones.
  std::string list = "[";
  // Each item carries an escaped quote, and a comma stands before all but the first: item 3 adds
  // ,"i\"3" to the text.
  for (int item = 0; item < 20000; ++item) list += fmt::format("{}\"i\\\"{}\"", item ? "," : "", item);
  EXPECT_TRUE(ReadsAsTheLibraryDoes(list + "]"));
  // The same text without its closing bracket, which has to be refused even after 20000 good
  // items.
  EXPECT_TRUE(ReadsAsTheLibraryDoes(list));
  // Both texts nest two deep, so the limits lie below, at and above what they need.
  for (size_t depth : {0, 1, 2, 3}) {
    EXPECT_TRUE(ReadsAsTheLibraryDoes("[[1]]", depth));
    EXPECT_TRUE(ReadsAsTheLibraryDoes(R"({"a":{"b":[]}})", depth));
  }
}

TEST(JsonTest, DamagedTextsReadAsTheLibraryReadsThem) {
  const std::string seeds[] = {
      R"({"roomID":"g1","snapshotJson":"{\"1_champInfo\":{\"id\":\"c_1\",\"hp\":17},\"1_deckList\":\"1003,1004\"}"})",
      R"([1,-2,3.25,-4e-2,18446744073709551615,true,false,null,{"":[]},"caf\u00e9 \ud83d\ude00 é 中"])",
  };
  const char bytes[] = {'"',    '\\',   'u',    'd',    '8',    '0',    '0',    '[',    ']',   '{',
                        '}',    ',',    ':',    '-',    '.',    'e',    '0',    '9',    ' ',   '\x01',
                        '\x7f', '\x80', '\xbf', '\xc3', '\xe0', '\xed', '\xf0', '\xf4', '\xff'};
  // The fixed seed makes the same texts on every run, so a failure can be repeated.
  std::mt19937 random(7);
  for (int round = 0; round < 20000; ++round) {
    // The seeds take turns, and each text then gets one to three changes, which may fall on top of
    // one another.
    std::string text = seeds[round % std::size(seeds)];
    for (int change = 0, changes = 1 + static_cast<int>(random() % 3); change < changes; ++change) {
      // May equal the size, which is a valid place to insert or cut but not to overwrite or erase.
      // Those two cases check for it and then change nothing.
      const size_t at = random() % (text.size() + 1);
      switch (random() % 4) {
        case 0: text.insert(at, 1, bytes[random() % std::size(bytes)]); break;
        case 1:
          if (at < text.size()) text[at] = bytes[random() % std::size(bytes)];
          break;
        case 2:
          if (at < text.size()) text.erase(at, 1 + random() % 3);
          break;
        default: text.resize(at); break;
      }
    }
    // The limit runs from 1 to 4 in step with the seeds, so the first seed meets 1 and 3 and the
    // second 2 and 4. The second nests three deep, and undamaged it would be refused at 2 and read
    // at 4.
    ASSERT_TRUE(ReadsAsTheLibraryDoes(text, 1 + round % 4));
  }
}

// Two dots inside a longer name are harmless, since only a whole step of "." or ".." counts. Empty
// steps are refused too, which covers a leading, doubled or trailing slash, and so is a backslash.
TEST(FilesTest, OnlyNamesThatStayInTheirFolderAreContained) {
  EXPECT_TRUE(IsContainedName("sprites/ui/a..b.png"));
  for (const char* name : {"", "/etc/passwd", "../a", "a/../../b", "a//b", "a/", "a\\b", "."}) {
    EXPECT_FALSE(IsContainedName(name)) << name;
  }
}

TEST(FilesTest, AnOwnerOnlyFolderIsMadeSoOrBecomesSo) {
  const TemporaryFolder folder;
  using std::filesystem::perms;
  // The first path does not exist and has a missing parent, while the second is the temporary
  // folder itself, which has just been opened to others and must be narrowed.
  for (const Path& path : {folder.path() / "new/data", folder.path()}) {
    std::filesystem::permissions(folder.path(), perms::owner_all | perms::group_read | perms::others_read);
    ASSERT_TRUE(MakeOwnerOnlyFolder(path));
    EXPECT_EQ(std::filesystem::status(path).permissions(), perms::owner_all) << path;
  }
}

TEST(FilesTest, WritingReplacesTheFileAndLeavesNoDraft) {
  const TemporaryFolder folder;
  const Path path = folder.path() / "new/secret";
  // The first write also has to make the folder "new". The second text is shorter, so a file
  // written over in place without being cut would keep the tail of the first.
  ASSERT_TRUE(WriteFile(path, "a longer text"));
  ASSERT_TRUE(WriteFile(path, "short", FileAccess::OwnerOnly));
  using std::filesystem::perms;
  EXPECT_EQ(ReadFile(path), "short");
  EXPECT_EQ(std::filesystem::status(path).permissions(), perms::owner_read | perms::owner_write);
  // Counts the folder's entries: the file itself and no draft beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(path.parent_path()), {}), 1);
}

}  // namespace
}  // namespace gemward
