/*
 * Drives the title's login panel through a simulated client with counting callbacks, and checks
 * the password and id rules directly. Each panel test gets a fresh world, client, back button
 * manager and panel; it sets the panel up, shows it and then taps its nodes by path.
 */
#include <gtest/gtest.h>

#include "engine/assets/assets.h"
#include "engine/widgets/button.h"
#include "game/online/title/enter_idpw_popup.h"
#include "game/online/title/password_setup_popup.h"
#include "game/online/title/title_login_panel.h"
#include "game/ui/popups/back_button_manager.h"
#include "support/world.h"

namespace gemward {
namespace {

using Mode = TitleLoginPanel::LoginPanelMode;

class LoginPanelTest : public testing::Test {
 protected:
  LoginPanelTest() {
    Instantiate(Assets::Get().FindTemplate("managers/loader")).Destroy();
    Node::Create("Back").Add<BackButtonManager>();
    panel = Instantiate<TitleLoginPanel>(Assets::Get().FindTemplate("title/LoginPanel"));
  }

  // Members are built in this order before the constructor's body runs, so the world and client
  // already exist when the body instantiates templates.
  World world;
  Client& client = world.AddClient({.launch = false});
  Ref<TitleLoginPanel> panel;
};

TEST_F(LoginPanelTest, ASecondSetupTakesThePlaceOfTheFirst) {
  int guests = 0, passwords = 0;
  // Both setups count into the same variables, so a callback left over from the first would make
  // one tap count 2.
  for (int time = 0; time < 2; ++time)
    panel->Setup(Mode::Login, {.onPasswordLogin = [&] { ++passwords; }, .onGuestLogin = [&] { ++guests; }});
  panel->Show();
  client.Tap("LoginPanel/Guest");
  client.Tap("LoginPanel/Password");
  EXPECT_EQ(guests, 1);
  EXPECT_EQ(passwords, 1);
  EXPECT_FALSE(client.Shows("LoginPanel/Cancel"));
  client.Back();
  world.Run(1);
  EXPECT_TRUE(client.Shows("LoginPanel"));
}

TEST_F(LoginPanelTest, BindingGreysOutWhatTheAccountIsBoundToAndTheBackKeyCloses) {
  int passwords = 0;
  panel->Setup(Mode::Bind, {.onPasswordLogin = [&] { ++passwords; }, .onGuestLogin = [] { FAIL(); }},
               {"GC", "PW"});
  // A second Show in a row must change nothing that the checks below look at.
  panel->Show();
  panel->Show();
  EXPECT_TRUE(client.WaitFor("Platform/Bound").activeInHierarchy());
  EXPECT_FALSE(client.Find("LoginPanel/Platform")->Get<Button>()->interactable);
  EXPECT_FALSE(client.Shows("Facebook/Bound"));
  EXPECT_FALSE(client.Shows("LoginPanel/Guest"));
  EXPECT_TRUE(client.Shows("PasswordSet"));
  client.Tap("LoginPanel/Password");
  EXPECT_EQ(passwords, 1);
  client.Back();
  client.WaitUntilGone("LoginPanel");
  EXPECT_FALSE(panel);
}

TEST(LoginRulesTest, PasswordsAndIds) {
  // Lengths 7, 8, 16 and 17 pin the accepted range at 8 to 16. The last three are 9 bytes each in
  // UTF-8, so it is not their length that refuses them.
  for (const auto& [password, isValid] : {std::pair<const char*, bool>("Abcdef1", false),
                                          {"Abcdef12", true},
                                          {"abcdefghABCDEF12", true},
                                          {"abcdefghABCDEF123", false},
                                          {"abcd efgh", false},
                                          {"abcd_efgh", false},
                                          {"abcdéfgh", false}})
    EXPECT_EQ(PasswordSetupPopup::IsValidPassword(password), isValid) << password;
  EXPECT_EQ(EnterIDPWPopup::StrippedId("000012345"), "12345");
  // Only leading zeros go, so nine zeros leave nothing.
  EXPECT_EQ(EnterIDPWPopup::StrippedId("000000000"), "");
  EXPECT_EQ(EnterIDPWPopup::StrippedId("100000001"), "100000001");
}

}  // namespace
}  // namespace gemward
