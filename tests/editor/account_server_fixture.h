#pragma once
// The editor scene over a scratch folder with the stand-in account server
// on 127.0.0.1 (HTTPS, the build tree's test certificate as the only trust
// anchor) and the scene's account addresses pointed at it.

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "editor/account/user_account.h"
#include "engine/net/web_request.h"
#include "tests/editor/tavrel_fixture.h"
#include "tools/account_server/account_server.h"

namespace tavreltest {

// Fixture logins and their passwords.
inline constexpr const char* kLogin = "first.last";
inline constexpr const char* kPassword = "candle-wax-7";
inline constexpr const char* kLoginPanel = "[TAVREL]/StartScreen/ACCOUNT/LoginPanel";
inline constexpr const char* kErrorConnect = "[TAVREL]/StartScreen/ACCOUNT/WindowErrorConnect";
inline constexpr const char* kErrorLogin = "[TAVREL]/StartScreen/ACCOUNT/WindowErrorLoginOrPassword";
inline constexpr const char* kStartMenu = "[TAVREL]/StartScreen/MAIN";

class AccountServerTest : public TavrelTest {
protected:
    void SetUp() override {
        server = std::make_unique<accountserver::AccountServer>(ACCOUNT_SERVER_CERT, ACCOUNT_SERVER_KEY,
                                                                accountserver::ReadAccounts(ACCOUNT_SERVER_ACCOUNTS));
        ASSERT_TRUE(server->Start());
        engine::WebRequest::SetCaFile(ACCOUNT_SERVER_CERT);
        ::setenv("TAVREL_ACCOUNT_SERVER", server->Url("").c_str(), 1);
        TavrelTest::SetUp();
    }
    void TearDown() override {
        TavrelTest::TearDown();
        server->Stop();
        ::unsetenv("TAVREL_ACCOUNT_SERVER");
        engine::WebRequest::SetCaFile("");
    }


    engine::ui::InputField* LoginField(const char* name) {
        return Get<engine::ui::InputField>(std::string(kLoginPanel) + "/" + name);
    }
    void SetAutoToggle(bool on) {
        Get<engine::ui::Toggle>(std::string(kLoginPanel) + "/ToggleAutoLogin/Toggle")->SetIsOn(on);
    }
    // Fills the sign-in panel and signs in; returns once the start menu or an error window shows.
    bool SignIn(const std::string& login, const std::string& password, bool automatic) {
        LoginField("InputLogin")->SetText(login);
        LoginField("InputPassword")->SetText(password);
        SetAutoToggle(automatic);
        start->AccountStartLogin();
        return StepUntil([] { return Active(kStartMenu) || Active(kErrorConnect) || Active(kErrorLogin); });
    }
    // The scene loaded again, as at the next start of the editor; the intro runs.
    void Restart() {
        ASSERT_TRUE(engine::SceneManager::LoadScene("Tavrel"));
        hub = Tavrel::Engine::Instance();
        start = Find("[TAVREL]/StartScreen")->GetComponent<Tavrel::StartScreen>();
        StepSeconds(1.5f);
    }
    std::string Remembered() {
        std::string secret;
        credentials->Load(Tavrel::UserAccount::kPasswordEntry, secret);
        return secret;
    }
    Tavrel::UserAccount* account() const { return hub->gameObject()->GetComponent<Tavrel::UserAccount>(); }
    std::string Label(const std::string& path) { return Get<engine::ui::Text>(path)->text(); }

    std::unique_ptr<accountserver::AccountServer> server;
};

}  // namespace tavreltest
