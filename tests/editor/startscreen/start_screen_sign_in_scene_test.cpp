// Sign-in from the start screen against the stand-in account server.

#include <gtest/gtest.h>

#include "tests/editor/account_server_fixture.h"

namespace {

using namespace tavreltest;
namespace fs = std::filesystem;

// Checks sign-in through the running start screen: what is sent, which panel ends up open, what
// profile results and what is remembered afterwards. A test fills in the form or plants
// preferences, lets frames run until the attempt has ended, then reads objects by scene path and
// compares the preferences, the credential store and the server's request count. Preferences and
// stored passwords outlive a single attempt, so the tests that loop over cases log out and reset
// what they compare. New projects are created to see the user's name reach a file.
constexpr const char* kInformer = "[TAVREL]/StartScreen/ACCOUNT/ConnectInformer";
constexpr const char* kStartName = "[TAVREL]/StartScreen/MAIN/AccountPanel/_userName";
constexpr const char* kPanelName = "[TAVREL]/MAIN/MainPanel/Bottom/Account/_userName";

class SignInTest : public AccountServerTest {
protected:
    std::string Creator(const std::string& project) {
        const std::string text = ReadFile(ProjectFile(project));
        const size_t at = text.find("Creator=\"");
        return at == std::string::npos ? "<none>" : text.substr(at + 9, text.find('"', at + 9) - at - 9);
    }
    // Every file under the scratch folder holding `needle`.
    std::vector<std::string> FilesHolding(const std::string& needle) {
        std::vector<std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(dir.path()))
            if (e.is_regular_file() && ReadFile(e.path()).find(needle) != std::string::npos) out.push_back(e.path());
        return out;
    }
};

TEST_F(SignInTest, AnAcceptedSignInNamesTheUserOnBothLabelsAndAsANewProjectsCreator) {
    // SignIn returns true for refused attempts too, as the tests below show, so it says that the
    // attempt ended and the checks after it say how.
    ASSERT_TRUE(SignIn(kLogin, kPassword, false));
    EXPECT_EQ(server->lastBody(), "login=first.last&password=candle-wax-7");
    EXPECT_TRUE(Active(kStartMenu));
    EXPECT_FALSE(Active("[TAVREL]/StartScreen/ACCOUNT"));
    EXPECT_EQ(Label(kStartName), "First Last");
    EXPECT_EQ(Label(kPanelName), "First Last");
    Tavrel::UserAccount* a = account();
    EXPECT_EQ(a->login, kLogin);
    EXPECT_EQ((std::vector<std::string>{a->email, a->vk, a->fb, a->telegram}),
              (std::vector<std::string>{"a@b", "x", "y", "z"}));
    CreateProject("Crypt");
    EXPECT_EQ(Creator("Crypt"), "First Last");
}

TEST_F(SignInTest, ThePasswordIsRememberedOnlyWhenAutomaticSignInIsChosen) {
    struct Case {
        bool toggle;
        bool autoKeyAfter;
        std::string autoAfter, remembered;
    } cases[] = {{false, false, "", ""}, {true, true, "true", kPassword}};
    for (const Case& c : cases) {
        // Logging out writes "false" under tavrel_auto_login, so the preferences are wiped after
        // it; the other way round the key would exist in the round that expects none.
        start->AccountLogout();
        engine::PlayerPrefs::DeleteAll();
        ASSERT_TRUE(SignIn(kLogin, kPassword, c.toggle)) << c.toggle;
        // An absent key also reads as an empty string, so HasKey is what tells the two apart.
        EXPECT_EQ(engine::PlayerPrefs::HasKey("tavrel_auto_login"), c.autoKeyAfter) << c.toggle;
        EXPECT_EQ(engine::PlayerPrefs::GetString("tavrel_auto_login"), c.autoAfter) << c.toggle;
        EXPECT_EQ(engine::PlayerPrefs::GetString("tavrel_login"), kLogin) << c.toggle;
        EXPECT_EQ(Remembered(), c.remembered) << c.toggle;
    }
    // Nothing on disk holds the password: not the preferences, the log or a project.
    CreateProject("Kept");
    Step();
    // The last round had the toggle on, so the password is being remembered at this point, in the
    // fixture's in-memory store. Comparing with an empty list makes a failure print the paths.
    EXPECT_EQ(FilesHolding(kPassword), std::vector<std::string>{});
}

TEST_F(SignInTest, ARefusedLoginOrPasswordShowsTheLoginErrorAndForgetsTheAutomaticSignIn) {
    for (const char* login : {"first.last", "nobody"}) {
        start->AccountLogout();
        // An earlier automatic sign-in is planted after the logout, which would clear it; without
        // it the two checks for forgetting would have nothing to prove.
        engine::PlayerPrefs::SetString("tavrel_auto_login", "true");
        credentials->Store(Tavrel::UserAccount::kPasswordEntry, "older");
        ASSERT_TRUE(SignIn(login, "wrong-word", true)) << login;
        EXPECT_TRUE(Active(kErrorLogin)) << login;
        EXPECT_FALSE(Active(kStartMenu)) << login;
        EXPECT_EQ(engine::PlayerPrefs::GetString("tavrel_auto_login"), "false") << login;
        EXPECT_EQ(Remembered(), "") << login;
        Get<engine::ui::Button>(std::string(kErrorLogin) + "/BackButton")->Press();
        EXPECT_FALSE(Active(kErrorLogin));
        EXPECT_TRUE(Active(kLoginPanel));
    }
}

TEST_F(SignInTest, AutomaticSignInWithTheServerStoppedShowsTheConnectionErrorASecondAfterTheFailure) {
    engine::PlayerPrefs::SetString("tavrel_auto_login", "true");
    engine::PlayerPrefs::SetString("tavrel_login", kLogin);
    credentials->Store(Tavrel::UserAccount::kPasswordEntry, kPassword);
    server->Stop();
    ASSERT_TRUE(engine::SceneManager::LoadScene("Tavrel"));
    ASSERT_TRUE(StepUntil([] { return Active(kInformer); }));
    int frames = 0;
    // The comma expression counts how often the condition is tried, once per 0.02-second frame,
    // starting when the informer is seen. The limits below thus allow about 50 to 75 frames,
    // whatever the real time taken.
    ASSERT_TRUE(StepUntil([&] { return ++frames, Active(kErrorConnect); }));
    // The refusal comes on the first poll; the window a second of frames later.
    EXPECT_GE(frames * 0.02f, 1.0f);
    EXPECT_LT(frames * 0.02f, 1.5f);
    EXPECT_FALSE(Active(kStartMenu));
    EXPECT_EQ(LoginField("InputLogin")->text(), kLogin);

    // Working offline opens the full menu with an empty profile.
    Get<engine::ui::Button>(std::string(kErrorConnect) + "/WorkOffline")->Press();
    EXPECT_TRUE(Active(kStartMenu));
    EXPECT_FALSE(Active(kErrorConnect));
    EXPECT_EQ(Label(kStartName), "Sign In ...");
}

TEST_F(SignInTest, SignOutAndOfflineLeaveAnEmptyProfileSoNewFilesCarryABlankCreator) {
    ASSERT_TRUE(SignIn(kLogin, kPassword, true));
    start->AccountLogout();
    EXPECT_EQ(engine::PlayerPrefs::GetString("tavrel_auto_login"), "false");
    EXPECT_EQ(Remembered(), "");
    EXPECT_EQ(engine::PlayerPrefs::GetString("tavrel_login"), kLogin);
    EXPECT_TRUE(Active(kLoginPanel));
    EXPECT_FALSE(Active(kStartMenu));
    Get<engine::ui::Button>(std::string(kLoginPanel) + "/WorkOffline")->Press();
    EXPECT_TRUE(Active(kStartMenu));
    // An empty profile's name is one space rather than an empty string, and that space is what a
    // new project carries between Creator's quotes.
    EXPECT_EQ(account()->GetUserName(), " ");
    CreateProject("Ashen");
    EXPECT_EQ(Creator("Ashen"), " ");
}

TEST_F(SignInTest, RepliesThatCannotBeTakenAsAProfileAreAFailedSignIn) {
    // The first reply has one piece fewer than a full profile, which ends in four contacts. Its
    // literals are split because a hex escape would swallow the F of First and the a of the
    // address as further digits.
    struct Case {
        const char* what;
        std::function<void()> arrange;
    } cases[] = {
        {"six pieces", [&] { server->OverrideLoginReply("Success\xE2\x94\x90" "First\xE2\x94\x90Last\xE2\x94\x90" "a@b\xE2\x94\x90x\xE2\x94\x90y"); }},
        {"an HTTP error", [&] { server->Refuse(503); }},
        {"a word nobody expects", [&] { server->OverrideLoginReply("Maintenance"); }},
    };
    for (const Case& c : cases) {
        // Each case changes one of these two settings, so both are put back first; otherwise the
        // 503 would still be in force when the unexpected word is tried.
        server->OverrideLoginReply("");
        server->Refuse(0);
        c.arrange();
        start->AccountLogout();
        ASSERT_TRUE(SignIn(kLogin, kPassword, true)) << c.what;
        EXPECT_TRUE(Active(kErrorConnect)) << c.what;
        EXPECT_FALSE(Active(kStartMenu)) << c.what;
        EXPECT_EQ(account()->GetUserName(), " ") << c.what;
        EXPECT_FALSE(engine::PlayerPrefs::HasKey("tavrel_login")) << c.what;
        EXPECT_EQ(Remembered(), "") << c.what;
        Get<engine::ui::Button>(std::string(kErrorConnect) + "/WorkOffline")->Press();
    }
}

TEST_F(SignInTest, NothingIsSentWithAnEmptyFieldOrToAnAddressThatIsNotHttps) {
    LoginField("InputLogin")->SetText(kLogin);
    start->AccountStartLogin();
    Step(5);
    EXPECT_FALSE(Active(kInformer));
    EXPECT_TRUE(Active(kLoginPanel));

    ::unsetenv("TAVREL_ACCOUNT_SERVER");
    start->loginUrl = "http://127.0.0.1:" + std::to_string(server->port()) + "/Tavrel/Login.php";
    ASSERT_TRUE(SignIn(kLogin, kPassword, true));
    EXPECT_TRUE(Active(kErrorConnect));
    EXPECT_EQ(server->requestCount(), 0);
    // The stand-in speaks only TLS, so the count alone would not see a plain send.
    EXPECT_TRUE(log.Contains("[TAVREL] the sign-in address is not https; nothing was sent"));
}

TEST_F(SignInTest, TheInformerStaysWhileTheServerStallsAndTheSignInGoesOnWhenItAnswers) {
    server->Stall();
    LoginField("InputLogin")->SetText(kLogin);
    LoginField("InputPassword")->SetText(kPassword);
    start->AccountStartLogin();
    ASSERT_TRUE(StepUntil([&] { return server->requestCount() == 1; }));
    // Two seconds is longer than the one-second delay before the connection error, so a failure
    // wrongly noted during the stall would show by now.
    StepSeconds(2);
    EXPECT_TRUE(Active(kInformer));
    EXPECT_FALSE(Active(kErrorConnect));
    server->Release();
    ASSERT_TRUE(StepUntil([] { return Active(kStartMenu); }));
    EXPECT_FALSE(Active(kInformer));
}

}  // namespace

namespace {

using namespace tavreltest;

TEST_F(AccountServerTest, TheStandInIsTrustedOnlyThroughTheConfiguredAuthorityFile) {
    engine::WebRequest::SetCaFile("");  // the system's authorities do not know the test certificate
    ASSERT_TRUE(SignIn(kLogin, kPassword, true));
    EXPECT_TRUE(Active(kErrorConnect));
    EXPECT_EQ(server->requestCount(), 0);  // refused before the form left
    EXPECT_TRUE(log.ContainsPart("certificate"));

    engine::WebRequest::SetCaFile(ACCOUNT_SERVER_CERT);
    // Retry repeats the attempt with the login and password already given; nothing is typed again.
    Get<engine::ui::Button>(std::string(kErrorConnect) + "/Retry")->Press();
    ASSERT_TRUE(StepUntil([] { return Active(kStartMenu); }));
    EXPECT_FALSE(Active(kErrorConnect));
}

}  // namespace
