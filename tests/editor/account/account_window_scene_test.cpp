// The account window against the stand-in account server: the profile's
// contact fields and the password change.

#include "editor/account/account_window.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/editor/account_server_fixture.h"

namespace {

using namespace tavreltest;
namespace fs = std::filesystem;

constexpr const char* kWindow = "[TAVREL]/MAIN/[WINDOWS]/AccountWindow";
constexpr const char* kNewPassword = "lantern-oil-3";

// Every test starts signed in, with the account window open in the workspace. The tests drive the
// window through its click methods and input fields, then compare what the pages show, what the
// account object holds and what the server received. Restart loads the scene again and refreshes
// hub and start but not window, so look the window up again before using it after a restart.
class AccountWindowTest : public AccountServerTest {
protected:
    void SetUp() override {
        AccountServerTest::SetUp();
        // Automatic sign-in is on because tests below read the remembered password, and one of
        // them restarts the scene.
        ASSERT_TRUE(SignIn(kLogin, kPassword, true));
        // The window belongs to the workspace.
        hub->PlayOpeningTransition();
        StepSeconds(1);
        window = Get<Tavrel::AccountWindow>(kWindow);
        ASSERT_TRUE(window);
        window->ShowWindow();
    }
    engine::ui::InputField* Input(const std::string& path) {
        return Get<engine::ui::InputField>(std::string(kWindow) + "/" + path);
    }
    bool PageShown(const char* page) { return Active(std::string(kWindow) + "/" + page); }
    std::string LastToast() {
        // Takes the last child of the list; an empty list gives an empty string.
        engine::Transform* list = Find("[TAVREL]/Notifications")->transform();
        if (list->childCount() == 0) return "";
        return list->GetChild(list->childCount() - 1)->Find("Back/Text")->gameObject()->GetComponent<engine::ui::Text>()->text();
    }
    // Returns right after the confirm click without stepping, so callers must step until the page
    // they expect shows.
    void ChangePassword(const std::string& old, const std::string& fresh, const std::string& repeat) {
        window->ClickChangePassword();
        Input("ChangePassword/OLD/Input")->SetText(old);
        Input("ChangePassword/NEW/Input")->SetText(fresh);
        Input("ChangePassword/NEW_REPEAT/Input")->SetText(repeat);
        window->ChangePassworClickConfirm();
    }
    Tavrel::AccountWindow* window = nullptr;
};

TEST_F(AccountWindowTest, TheProfilePageSendsTheFourContactFieldsAndKeepsThemOnSuccess) {
    // Opening the window in SetUp has turned the hotkeys off; hiding it at the end must turn them
    // on again.
    EXPECT_FALSE(hub->hotkeysWork);
    EXPECT_EQ(Input("Main/InputFirstName")->text(), "First");
    EXPECT_EQ(Input("Main/List/TELEGRAM/Input")->text(), "z");
    auto* apply = window->applyChangesButton.get();
    EXPECT_FALSE(apply->interactable());
    Input("Main/List/MAIL/Input")->SetText("ash & bone@crypt");
    EXPECT_TRUE(apply->interactable());
    window->ClickApplyChanges();
    // The page goes away at once and returns with the answer, so this check has to come before the
    // wait.
    EXPECT_FALSE(PageShown("Main"));
    ASSERT_TRUE(StepUntil([&] { return PageShown("Main"); }));
    // The space, & and @ must arrive as %20, %26 and %40; a bare & would end the email field
    // early.
    EXPECT_EQ(server->lastBody(), "login=first.last&email=ash%20%26%20bone%40crypt&vk=x&fb=y&telegram=z");
    EXPECT_EQ(account()->email, "ash & bone@crypt");
    EXPECT_EQ(server->account(kLogin).email, "ash & bone@crypt");
    EXPECT_FALSE(apply->interactable());
    EXPECT_EQ(LastToast(), "Changes applied");
    window->HideWindow();
    EXPECT_TRUE(hub->hotkeysWork);
}

// Each case makes the request fail in its own way and then meets the same checks: the error page
// shows, neither the local profile nor the server takes the edit, and the back button leads to the
// main page.
TEST_F(AccountWindowTest, AProfileChangeWithoutAnAnswerOrRefusedKeepsTheProfileAndLeadsBack) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
    } cases[] = {
        {"an HTTP error", [&] { server->Refuse(500); }},
        // The stand-in answers "IncorrectLogin" for a login it does not know.
        {"a refusal", [&] { account()->login = "nobody"; }},
        // Nothing leaves for an address that is not https.
        {"a plain http address",
         [&] {
             ::unsetenv("TAVREL_ACCOUNT_SERVER");
             window->mainChangesUrl = "http://127.0.0.1:" + std::to_string(server->port()) + "/Tavrel/ChangeAccount.php";
         }},
    };
    const std::string sceneUrl = window->mainChangesUrl;
    for (const Case& c : cases) {
        const int sent = server->requestCount();
        c.arrange();
        Input("Main/List/VK/Input")->SetText("lost");
        window->ClickApplyChanges();
        ASSERT_TRUE(StepUntil([&] { return PageShown("Error"); })) << c.what;
        // The input field holds the new text by now, but the profile may take it only after the
        // server has accepted it.
        EXPECT_EQ(account()->vk, "x") << c.what;
        // Looked up by kLogin, since the refusal case has changed account()->login.
        EXPECT_EQ(server->account(kLogin).vk, "x") << c.what;
        EXPECT_NE(LastToast(), "Changes applied") << c.what;
        EXPECT_FALSE(PageShown("Sending")) << c.what;
        Get<engine::ui::Button>(std::string(kWindow) + "/Error/ButtonBack")->Press();
        EXPECT_TRUE(PageShown("Main")) << c.what;
        EXPECT_FALSE(PageShown("Error")) << c.what;
        // Only the http case changes the address, so only there must the request count stand
        // still.
        if (window->mainChangesUrl != sceneUrl) {
            EXPECT_EQ(server->requestCount(), sent) << c.what;
            EXPECT_TRUE(log.Contains("[TAVREL] the account address is not https; nothing was sent")) << c.what;
            window->mainChangesUrl = sceneUrl;
            ::setenv("TAVREL_ACCOUNT_SERVER", server->Url("").c_str(), 1);
        }
        // Undoes the first two cases, so that the next one fails for its own reason alone.
        server->Refuse(0);
        account()->login = kLogin;
    }
}

TEST_F(AccountWindowTest, ANewPasswordThatDiffersFromItsRepetitionShowsTheMarkAndSendsNothing) {
    const int before = server->requestCount();
    // The repetition differs from the new password in its last character only.
    ChangePassword(kPassword, kNewPassword, "lantern-oil-4");
    // Gives a wrongly sent request time to show up in the count checked below.
    Step(5);
    EXPECT_TRUE(Active(std::string(kWindow) + "/ChangePassword/NEW/Error"));
    EXPECT_TRUE(PageShown("ChangePassword"));
    EXPECT_EQ(server->requestCount(), before);
    window->HideChangePasswordWindow();
    EXPECT_FALSE(Active(std::string(kWindow) + "/ChangePassword/NEW/Error"));
    EXPECT_TRUE(PageShown("Main"));
}

TEST_F(AccountWindowTest, AfterAPasswordChangeTheNextAutomaticSignInSucceeds) {
    ChangePassword(kPassword, kNewPassword, kNewPassword);
    ASSERT_TRUE(StepUntil([&] { return PageShown("Main"); }));
    EXPECT_EQ(server->lastBody(), "login=first.last&passwordOld=candle-wax-7&passwordNew=lantern-oil-3");
    EXPECT_EQ(LastToast(), "Password changed successfully!");
    // The remembered password has to change along with the server's, or the sign-in after the
    // restart would send the old one.
    EXPECT_EQ(Remembered(), kNewPassword);
    EXPECT_EQ(Input("ChangePassword/NEW/Input")->text(), "");

    Restart();
    // Also stops on either sign-in error, so that a failure shows in the next check instead of as
    // a wait that ran out.
    ASSERT_TRUE(StepUntil([] { return Active(kStartMenu) || Active(kErrorLogin) || Active(kErrorConnect); }));
    EXPECT_TRUE(Active(kStartMenu));
    EXPECT_EQ(account()->GetUserName(), "First Last");
    EXPECT_EQ(server->lastBody(), "login=first.last&password=lantern-oil-3");
    // Searches the raw bytes of each regular file under the scratch folder for both the old and
    // the new password.
    for (const auto& e : fs::recursive_directory_iterator(dir.path())) {
        if (!e.is_regular_file()) continue;
        for (const char* secret : {kPassword, kNewPassword})
            EXPECT_EQ(ReadFile(e.path()).find(secret), std::string::npos) << e.path() << " holds a password";
    }
}

TEST_F(AccountWindowTest, AWrongCurrentPasswordShowsTheErrorWindowWhoseBackEmptiesThePage) {
    ChangePassword("not-it", kNewPassword, kNewPassword);
    ASSERT_TRUE(StepUntil([&] { return PageShown("Error"); }));
    EXPECT_EQ(Get<engine::ui::Text>(std::string(kWindow) + "/Error/Text")->text(),
              "The current password entered is incorrect!");
    EXPECT_EQ(LastToast(), "The current password entered is incorrect!");
    // A refused change must leave the old password remembered, as the server still expects that
    // one.
    EXPECT_EQ(Remembered(), kPassword);
    Get<engine::ui::Button>(std::string(kWindow) + "/Error/ButtonBack")->Press();
    // Back leads to the password page here, not to the main page as after a failed profile change.
    EXPECT_TRUE(PageShown("ChangePassword"));
    for (const char* f : {"OLD", "NEW", "NEW_REPEAT"})
        EXPECT_EQ(Input(std::string("ChangePassword/") + f + "/Input")->text(), "") << f;
    EXPECT_FALSE(window->applyChangesPasswordButton->interactable());
}

}  // namespace
