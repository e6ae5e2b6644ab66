#include "engine/widgets/text.h"

#include <set>

#include "engine/assets/localization.h"
#include "engine/draw/fonts.h"
#include "engine/draw/text_layout.h"
#include "engine/widgets/widget_test.h"

namespace gemward {
namespace {

using testing::ElementsAre;

class TextTest : public WidgetTest {
 protected:
  static std::vector<std::u32string> Lines(std::string_view text, float width,
                                           TextStyle style = {.shrink = 1}) {
    const Letters letters = Letters::Read(text, style);
    std::vector<std::u32string> lines;
    // A width of 0 sets no limit, as the tests of tags rely on; a width of 1 breaks after each
    // letter.
    for (const TextLayout::Line& line : TextLayout::Arrange(letters, style, {{0, 0}, {width, 0}}).lines) {
      lines.emplace_back();
      for (const Letter& letter : line.letters) lines.back() += letter.character;
    }
    return lines;
  }

  Text& text = Box(canvas, {0, 0}).Add<Text>();
};

TEST_F(TextTest, WrapsBetweenWordsAndIdeographsButNotBeforePunctuation) {
  // The space at a break is dropped, and an empty line between two breaks is kept.
  EXPECT_THAT(Lines("draw two cards\n\nnow", 150), ElementsAre(U"draw two", U"cards", U"", U"now"));
  EXPECT_THAT(Lines("造成三點傷害", 125), ElementsAre(U"造成三點", U"傷害"));
  // Four ideographs fit into 125, but the full stop would then begin the next line, so 害 goes down
  // with it.
  EXPECT_THAT(Lines("造成傷害。抽牌", 125), ElementsAre(U"造成傷", U"害。抽牌"));
  EXPECT_THAT(Lines("abc", 1), ElementsAre(U"a", U"b", U"c"));
}

// The last line of a paragraph holds two ideographs at least, its punctuation aside, when the line before can
// spare one; a line of Latin letters may still hold one word.
TEST_F(TextTest, NoIdeographStandsAloneOnAParagraphsLastLine) {
  // Five would fit into 155 and leave 害 alone, so the first line gives up one more.
  EXPECT_THAT(Lines("造成三點傷害", 155), ElementsAre(U"造成三點", U"傷害"));
  EXPECT_THAT(Lines("造成三點傷害。\n抽牌", 155), ElementsAre(U"造成三點", U"傷害。", U"抽牌"));
  EXPECT_THAT(Lines("造成傷害。抽牌", 125), ElementsAre(U"造成傷", U"害。抽牌"));
  // Each line holds a single ideograph here, so the first has none to spare.
  EXPECT_THAT(Lines("造成", 35), ElementsAre(U"造", U"成"));
  EXPECT_THAT(Lines("draw two cards a", 150), ElementsAre(U"draw two", U"cards a"));
}

TEST_F(TextTest, OnlyRealTagsAreRead) {
  EXPECT_THAT(Lines("<b>a<color=#51aeff>b</color></b><size=20>c", 0), ElementsAre(U"abc"));
  // An unknown tag, a closing tag with nothing open, a colour that cannot be read and a negative
  // size all stay in the text as they were written.
  EXPECT_THAT(Lines("1 < 2 <x> </b><color=nope><size=-1>", 0),
              ElementsAre(U"1 < 2 <x> </b><color=nope><size=-1>"));
  EXPECT_THAT(Lines("<b>Ann</b>", 0, {.rich = false}), ElementsAre(U"<b>Ann</b>"));

  text.SetText("a<color=#ff0000>b</color>c");
  const DrawList list = Draw();
  ASSERT_EQ(list.vertices.size(), 18);
  // These are the first vertices of the three letters, six apart. Green tells white from red: only
  // b has none of it.
  EXPECT_THAT((std::array{list.vertices[0].color[1], list.vertices[6].color[1], list.vertices[12].color[1]}),
              ElementsAre(255, 0, 255));
}

TEST_F(TextTest, ShrinksIntoItsBoxBeforeItOverflows) {
  text.SetText("造成三點傷害");
  text.wrap = false;
  EXPECT_FLOAT_EQ(text.PreferredWidth(), 180);
  text.node().sizeDelta = {120, 40};
  // The six ideographs need 180 and shrink to fit 120, so the text ends within 60 of the middle.
  // For 100 they would have to shrink further than they may, unless they wrap.
  EXPECT_FALSE(text.Overflows());
  EXPECT_LE(text.EndPoint().x, 60);
  text.node().sizeDelta.x = 100;
  EXPECT_TRUE(text.Overflows());
  text.wrap = true;
  EXPECT_FALSE(text.Overflows());
  // Preferred sizes ignore the shrinking: three ideographs fit across 100 at full size, so two
  // lines of 36 are wanted although the box is 40 high.
  EXPECT_FLOAT_EQ(text.PreferredHeight(), 72);
}

TEST_F(TextTest, ATermFollowsTheLanguageUntilALiteralReplacesIt) {
  text.SetTerm("Menu/Yes_Text");
  Localization::Get().SetLanguage(Language::TraditionalChinese);
  EXPECT_EQ(text.text(), "是");
  EXPECT_FLOAT_EQ(text.PreferredWidth(), 30);
  EXPECT_FALSE(text.LacksGlyph());
  // A literal cuts the tie to the term, so the change of language that follows leaves it alone.
  text.SetText("🙂");
  Localization::Get().SetLanguage(Language::English);
  EXPECT_EQ(text.text(), "🙂");
  EXPECT_TRUE(text.LacksGlyph());
}

TEST_F(TextTest, AClientStartsInTheLanguageOfItsLocaleElseInEnglish) {
  // The part after the dot plays no role in the choice, and a language that is not supported falls
  // back to English.
  const std::pair<const char*, Language> cases[] = {{"zh_TW.UTF-8", Language::TraditionalChinese},
                                                    {"zh_HK", Language::TraditionalChinese},
                                                    {"en_GB.UTF-8", Language::English},
                                                    {"C.UTF-8", Language::English},
                                                    {"fr_FR", Language::English},
                                                    {"", Language::English}};
  for (const auto& [locale, language] : cases) {
    App client({.locale = locale});
    // Makes the client the current app for this round, so that Localization::Get() answers for it.
    // Declared after the client, it ends before the client is destroyed.
    const App::Scope scope(client);
    EXPECT_EQ(Localization::Get().language(), language) << locale;
  }
}

TEST_F(TextTest, FindsTheLinkUnderAPoint) {
  text.SetText("手下<link=\"terms\">傷害</link>");
  // The four ideographs are 120 wide around the middle, so the link covers the right half, 0 to
  // 60. A point 30 off the line's middle is beyond its half height of 18.
  EXPECT_EQ(text.LinkAt(kMiddle + Vec2(20, 0)), "terms");
  EXPECT_EQ(text.LinkAt(kMiddle + Vec2(-20, 0)), "");
  EXPECT_EQ(text.LinkAt(kMiddle + Vec2(20, 30)), "");
}

// A title's words are in its own face, and its figures in the bold face of the numbers everywhere else,
// unthickened.
TEST_F(TextTest, ATitlesFiguresAreThoseOfTheNumbersElsewhere) {
  text.SetText("5");  // which reads the faces
  Draw();
  const auto faceOf = [](Font font, char32_t character) {
    const GlyphShape shape = FindGlyph(font, character);
    return std::pair(shape.face, shape.thickened);
  };
  // The array's closing zero is part of this range, and the check below skips it.
  for (const char32_t figure : U"0159")
    if (figure)
      EXPECT_EQ(faceOf(Font::Title, figure), faceOf(Font::Bold, figure)) << static_cast<char>(figure);
  // Shows that the figures agree by choice, not because both fonts share one face.
  EXPECT_NE(faceOf(Font::Title, 'P').first, faceOf(Font::Bold, 'P').first);
}

TEST_F(TextTest, AScalingAnimationPaintsFewSizesOfAGlyph) {
  text.SetText("W");
  std::set<std::pair<float, float>> pictures;
  for (int frame = 0; frame < 200; ++frame) {
    text.node().localScale = Vec3(1 + static_cast<float>(frame) / 100);
    // The texture corner tells the pictures apart: a glyph painted anew gets another place.
    // Scaling from 1 to 2.99 must repaint it a few times to keep it sharp, but not in each of the
    // 200 frames.
    const Vec2 uv = Draw().vertices.at(0).uv;
    pictures.emplace(uv.x, uv.y);
  }
  EXPECT_THAT(pictures.size(), testing::AllOf(testing::Gt(2), testing::Lt(8)));
}

}  // namespace
}  // namespace gemward
