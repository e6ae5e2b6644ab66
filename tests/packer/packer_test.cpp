/*
 * Runs the packer on a small content folder and looks into the bundles it writes, which are zip
 * archives, and into server.json. A test authors its input files, calls Pack, asserts that no
 * errors came back and only then reads the output through Unzip or Read. That order matters,
 * because Unzip answers a missing bundle with empty text just as it does a missing file. Runs
 * within a test share nothing but the folders they are given, which is how the tests of caching
 * and of repeatable output work.
 */
#include "packer/packer.h"

#include <gmock/gmock.h>
#include <zip.h>

#include "base/digest.h"
#include "base/json.h"
#include "packer/media/bitmap.h"

namespace gemward::packer {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// Fields without their braces, so that a test can put others before and after them in one mapping.
// Each pair holds the English text, then the Chinese.
constexpr std::string_view kCard =
    "nature: Red, figure: block, name: [Imp, 小鬼], story: [Small., 小。], rule: [Burns., 燃燒。]";

// A small content folder with the game's own palette and recipes, and a library of one figure.
class PackerTest : public testing::Test {
 protected:
  PackerTest() {
    for (const char* name : {"palette.yaml", "recipes/art.yaml", "recipes/sounds.yaml"})
      Author(name, ReadFile(Path(GEMWARD_CONTENT_FOLDER) / name).value());
    // Each bundle with those it depends on. champions needs a, and a needs b, so the manifest must
    // list both for champions. No bundle c is declared, which one of the mistakes relies on.
    Author("bundles.yaml",
           "{carddata: , image_card_ingame: , image_card_icon: , champions: [a], a: [b], b: }");
    // The bytes of any file will do for the font, as the test only compares them with the packed
    // ones.
    Author("fonts.yaml", "body: " + In("figures.json").string());
    // brick is an alias of block, so using both counts as using one figure twice; the last of the
    // mistakes depends on it.
    EXPECT_TRUE(WriteFile(In("figures.json"), R"({"icons": {"block": {"body": "<path d='M99 99H400V400z'/>"}},
                                                  "aliases": {"brick": {"parent": "block"}}})"));
  }

  Path In(const Path& name) const { return folder_.path() / name; }
  void Author(const Path& name, std::string_view text) { EXPECT_TRUE(WriteFile(In("content" / name), text)); }

  // Another `out` and `cache` make a run that finds nothing of an earlier one; the defaults make a
  // later run over the same output.
  Packer::Errors Pack(const Path& out = "out", const Path& cache = "cache") const {
    return Packer({In("content"), In("figures.json"), In(cache), 2}).Pack(In(out));
  }

  // Empty if the bundle has no such file.
  std::string Unzip(const Path& bundle, const std::string& name) const {
    // Opened for reading only, so the archive is discarded rather than closed with changes. A null
    // archive is never passed to zip_discard, since unique_ptr skips its deleter then.
    const std::unique_ptr<zip_t, decltype(&zip_discard)> zip(
        zip_open(In("out" / bundle).c_str(), ZIP_RDONLY, nullptr), zip_discard);
    zip_stat_t stat;
    if (!zip || zip_stat(zip.get(), name.c_str(), 0, &stat) != 0) return "";
    // The size is that of the unpacked file, so one read fills the whole string.
    std::string bytes(stat.size, '\0');
    zip_file_t* file = zip_fopen(zip.get(), name.c_str(), 0);
    zip_fread(file, bytes.data(), bytes.size());
    zip_fclose(file);
    return bytes;
  }

  // An empty pointer gives the whole document. In a pointer, ~1 stands for a slash within a key:
  // /sprites/ui~1dot looks up the key ui/dot.
  Json Read(const Path& bundle, const std::string& name, std::string_view pointer = "") const {
    return ParseJson(Unzip(bundle, name)).value().at_pointer(pointer);
  }

 private:
  // GoogleTest builds the fixture anew for each test, so no test sees another's files.
  TemporaryFolder folder_;
};

TEST_F(PackerTest, AssetsLandInTheirBundlesUnderTheirIds) {
  Author("templates/kit/any.yaml", "name: button\n---\n{name: far, bundle: a}");
  Author("scenes/menus/any.yaml", "{name: Main, use: kit/button}");
  Author("bots/any.yaml", "{name: r_1, type: Bot, bundle: a, worth: {base: 2}}");
  // The bundle at the top holds for the sounds below it, here press, unless one names its own, as
  // other does with b.
  Author("sounds/sfx/any.yaml", "bundle: a\npress: tap\nother: {like: tap, bundle: b}");
  // Gathers the sounds of bundle a only, so press is listed and other is not. The ${name} in the
  // key is the gathered sound's, not All.
  Author("data/any.yaml", "{name: All, type: T, items: {gather: sounds, bundle: a, key: ${name}}}");
  Author("text/any.yaml", "Menu/Yes: [Yes, 是]\nMenu/No: {zh: 否, en: No}");
  Author("server/levels.yaml", "[1, 2]");
  ASSERT_THAT(Pack(), IsEmpty());

  // The index lists only what lies in its own bundle: far and r_1 went to a, and the sounds to a
  // and b. What names no bundle lands in builtin.
  EXPECT_EQ(ToText(Read("builtin", "index.json")),
            R"({"templates":["kit/button"],"scenes":["Main"],"data":["All"],"sprites":{},"sounds":{}})");
  EXPECT_EQ(Read("a", "templates/kit/far.json", "/source"), "content/templates/kit/any.yaml:3");
  // The bundle key decides where the object goes and is not packed with it.
  EXPECT_EQ(Unzip("a", "data/bots/r_1.json"),
            R"({"name":"r_1","type":"Bot","worth":{"base":2},"source":"content/bots/any.yaml:1"})");
  EXPECT_THAT(Unzip("a", "sounds/sfx/press.ogg"), testing::StartsWith("OggS"));
  EXPECT_EQ(ToText(Read("builtin", "data/All.json", "/items")), R"({"press":"sfx/press"})");
  EXPECT_EQ(Unzip("builtin", "text/zh-TW.json"), R"({"Menu/Yes":"是","Menu/No":"否"})");
  EXPECT_EQ(Unzip("builtin", "fonts/body"), ReadFile(In("figures.json")));
  EXPECT_EQ(ReadFile(In("out/server.json")), R"({"cards":[],"champions":[],"levels":[1,2]})");

  const std::string zip = ReadFile(In("out/champions")).value();
  // Hash and size are those of the whole archive as it lies on disk. b is listed although
  // champions only names a, as dependencies are followed through.
  EXPECT_EQ(Read("Android", "manifest.json", "/bundles/champions"),
            Json({{"hash", Digest(zip)}, {"size", zip.size()}, {"dependencies", {"a", "b"}}}));
  // The hash above is compared with another call of Digest, so a change to that function could
  // pass unnoticed there. This fixed result would show it.
  EXPECT_EQ(Digest(""), "0e5751c026e543b2e8ab2eb06099daa1d1e5df47778f7787faab45cdf12fe3a8");
}

TEST_F(PackerTest, SpritesKeepTheirSizeAndHaveNoDarkFringe) {
  Author("art/ui/dot.svg", R"(<svg width="8" height="4" data-pack="border: [1, 0, 2, 0], density: 2">
                              <rect width="2" height="2" fill="${gold}"/></svg>)");
  ASSERT_THAT(Pack(), IsEmpty());
  // The size stays in the units of the drawing, 8 by 4, whatever its density.
  EXPECT_EQ(
      Read("builtin", "index.json", "/sprites/ui~1dot"),
      ParseJson(R"({"size":[8.0,4.0],"border":[1.0,0.0,2.0,0.0],"source":"content/art/ui/dot.svg:1"})"));
  const Bitmap dot = Bitmap::FromPng(Unzip("builtin", "sprites/ui/dot.png"));
  // Width 8 at density 2 gives 16 pixels.
  EXPECT_EQ(dot.width, 16);
  EXPECT_THAT(dot.pixels.front(), ElementsAre(0xe3, 0xc2, 0x7a, 255));
  // The last pixel lies outside the square and is fully transparent, yet carries the same gold.
  // Were it black, smoothing between neighbouring pixels would darken the sprite's edge.
  EXPECT_THAT(dot.pixels.back(), ElementsAre(0xe3, 0xc2, 0x7a, 0));
}

TEST_F(PackerTest, ACardYieldsItsDefinitionGoldTwinPicturesAndTerms) {
  Author("cards/any.yaml", "r_1: {id: 7, health: 1, " + std::string(kCard) +
                               ", skillList: [{actionInfo: [2, 1], targetConditions: [{targetInfo: 3}]}]}");
  ASSERT_THAT(Pack(), IsEmpty());
  Json card = Read("carddata", "data/cards/r_1.json", "/cardData");
  // What the card leaves out is filled in, such as Minion and Common. Lists of numbers become
  // text, [2, 1] turning into "2,1", and the flags follow from the content: with a target
  // condition present, hasNoTargetCondition is false.
  EXPECT_EQ(card, ParseJson(R"({"id":7,"cardId":"r_1","health":1,"nature":"Red","cardType":"Minion",
      "rarity":"Common","collectable":true,"isGoldCard":false,"name":"Imp","desc":"Burns.","story":"Small.",
      "hasInsightfulVal":false,"hasSkillKeyword":false,"hasSkill":true,"skillList":[
        {"actionInfo":"2,1","targetConditions":[{"targetInfo":"3"}],"hasNoTargetCondition":false}]})"));
  // The gold twin differs in these two fields alone. It keeps the number 7.
  card.at("cardId") = "r_1_g";
  card.at("isGoldCard") = true;
  EXPECT_EQ(Read("carddata", "data/cards/r_1_g.json", "/cardData"), card);
  // Terms and pictures are named by the number 7, not by the id r_1.
  EXPECT_EQ(Unzip("builtin", "text/en.json"),
            R"({"Card/7_Name":"Imp","Card/7_Skill":"Burns.","CardStory/CardStory_7_Text":"Small."})");
  // Pixels are in the order red, green, blue, alpha, so the comparison below sets red against
  // blue.
  const Bitmap::Pixel corner =
      Bitmap::FromPng(Unzip("image_card_ingame", "sprites/cards/card_7.png")).pixels[0];
  EXPECT_GT(corner[0], corner[2]) << "a red card's picture is red";
  EXPECT_NE(Unzip("image_card_icon", "sprites/cards/icon_7.png"), "");
}

TEST_F(PackerTest, ATutorialCardHasItsOwnTermsAndNoTwin) {
  Author("cards/any.yaml", "tutorial_1: {id: -3, kind: scripted, " + std::string(kCard) + "}");
  ASSERT_THAT(Pack(), IsEmpty());
  // An array of exactly one entry, which shows that no gold twin was made.
  EXPECT_EQ(Read("carddata", "index.json", "/data"), JsonArray(1, Json("cards/tutorial_1")));
  EXPECT_EQ(Read("carddata", "data/cards/tutorial_1.json", "/cardData/collectable"), false);
  EXPECT_EQ(Read("builtin", "text/en.json", "/Tutorial~1Card_tutorial_1_Name"), "Imp");
  // The negative number -3 appears as S3 in the picture's name.
  EXPECT_NE(Unzip("image_card_ingame", "sprites/cards/card_S3.png"), "");
}

TEST_F(PackerTest, ABotsChampionIsListedApartWithItsPicturesAndTerms) {
  Author("champions/any.yaml",
         "boss: {bot: true, figure: block, skillFigure: block, text: {Name: [Boss, 王]}}");
  ASSERT_THAT(Pack(), IsEmpty());
  // The list of ordinary champions is still written, only empty.
  EXPECT_EQ(Read("champions", "data/champions/ChampsData.json", "/championsData"), JsonArray());
  // The value names the sprite without its folder `sprites/` and without `.png`; the picture
  // itself is looked up below.
  EXPECT_EQ(Read("champions", "data/champions/BotChampsData.json", "/championsData/0/battleThumbnail"),
            "champions/boss_round");
  EXPECT_NE(Unzip("champions", "sprites/champions/boss_round.png"), "");
  EXPECT_EQ(Read("builtin", "text/zh-TW.json", "/Hero~1boss_Name"), "王");
}

TEST_F(PackerTest, TheSameContentGivesTheSameBytes) {
  Author("art/any.yaml", "tile: {picture: block, size: 32, bundle: a}");
  Author("sounds/any.yaml", "hit: {like: hit, bundle: a}");
  ASSERT_THAT(Pack(), IsEmpty());
  // With a cache of its own, the second run has to make everything again. With the first one's
  // cache it could reuse the results and prove nothing.
  ASSERT_THAT(Pack("again", "other_cache"), IsEmpty());
  EXPECT_EQ(ReadFile(In("out/a")), ReadFile(In("again/a")));
}

TEST_F(PackerTest, ALaterRunSeesEditsAndLostOutputsAndRewritesNothingElse) {
  Author("art/any.yaml", "tile: {icon: block, bundle: a}");
  ASSERT_THAT(Pack(), IsEmpty());
  const std::string before = Unzip("a", "sprites/tile.png");
  // Taken before the edit, which concerns only bundle a. The time must still be the same after
  // both later runs.
  const auto builtinWritten = last_write_time(In("out/builtin"));

  Author("art/any.yaml", "tile: {icon: block, bundle: a, color: gold}");
  ASSERT_THAT(Pack(), IsEmpty());
  EXPECT_NE(Unzip("a", "sprites/tile.png"), before);
  // No input changes this time, so the run has to notice the missing output itself.
  remove(In("out/b"));
  ASSERT_THAT(Pack(), IsEmpty());
  EXPECT_TRUE(exists(In("out/b")));
  EXPECT_EQ(last_write_time(In("out/builtin")), builtinWritten);
}

TEST_F(PackerTest, EveryMistakeIsReportedWithItsLineAndNothingIsWritten) {
  // `error` begins with the line number; the check below puts the file's path and a colon before
  // it.
  struct Mistake {
    std::string file, text, error;
  };
  const std::string card(kCard);
  // Some cases lean on others. The term A of text/c.yaml clashes with text/a.yaml, where A is
  // accepted although A2 beside it fails, and the champion's brick clashes with the card that uses
  // block. In text/b.yaml the unquoted comma splits the English text, which makes three entries
  // out of two.
  const Mistake mistakes[] = {
      {"text/a.yaml", "A: [a, a]\nA2: {en: only}", "2: A2 needs [English, Chinese]"},
      {"text/b.yaml", "B: [Hello, world, 你好]", "1: B needs [English, Chinese]"},
      {"text/c.yaml", "A: [a, a]", "1: the term A is already used at content/text/a.yaml:1"},
      {"art/a.yaml", "\nx: nothing", "2: unknown figure nothing"},
      {"art/b.yaml", "y: {icon: block, colour: gold}", "1: `icon` has no option `colour`"},
      {"art/c.yaml", "z: {size: 4, draw: '<g>'}", "1: rsvg-convert failed"},
      {"art/d.yaml", "{bundle: a, p/same: block, q/same: block}", "1: the name same among the sprites of a"},
      {"sounds/a.yaml", "s: {layers: [{notes: H4}]}", "1: \"H4\" is not a note"},
      {"data/a.yaml", "{name: ../up, type: T}", "1: \"../up\" cannot be an id"},
      {"data/b.yaml", "{name: n, type: T, bundle: c}", "1: the bundle c is not declared"},
      {"cards/a.yaml", "a: {id: 1, " + card + "}\nb: {id: 1}", "2: the card number 1 is already used"},
      {"champions/a.yaml", "c: {figure: brick, skillFigure: block, text: {Name: [c, c]}}",
       "1: the figure block is already used at content/cards/a.yaml:1"},
  };
  for (const Mistake& mistake : mistakes) Author(mistake.file, mistake.text);
  // One run over all the mistakes together, since an error in one file must not hide those in the
  // others.
  const Packer::Errors errors = Pack();
  for (const Mistake& mistake : mistakes)
    EXPECT_THAT(errors, testing::Contains(HasSubstr("content/" + mistake.file + ":" + mistake.error)));
  // Each mistake gives exactly one error and no further ones: card b lacks a name and a figure as
  // well, but only its number is reported. A new entry must keep to this.
  EXPECT_EQ(errors.size(), std::size(mistakes));
  // A single error is enough to hold back all output, the sound parts included.
  EXPECT_FALSE(exists(In("out")));
}

}  // namespace
}  // namespace gemward::packer
