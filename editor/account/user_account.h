#pragma once
// The signed-in profile of the editor's user; empty while working offline,
// and the store that keeps the remembered sign-in password.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/net/web_request.h"
#include "engine/platform/credentials.h"

namespace Tavrel {

class UserAccount : public engine::Behaviour {
    YUVO_COMPONENT(UserAccount, engine::Behaviour)
public:
    // The credential entry of the remembered password.
    static constexpr const char* kPasswordEntry = "tavrel_pass";

    std::string login;
    std::string firstName;
    std::string lastName;
    std::string email;
    std::string vk;
    std::string fb;
    std::string telegram;

    // First name, a blank and last name: a single blank for an empty profile.
    std::string GetUserName() const { return firstName + " " + lastName; }
    // Empties every field (sign-out, offline).
    void Clear();

    // The session's secret service, or memory for the run when none answers;
    // opened on first use.
    static engine::CredentialStore& Credentials();
    // Replaces the store (tests); none goes back to opening the platform's.
    static void SetCredentials(std::unique_ptr<engine::CredentialStore> store);
};

// An account address of the scene with the installation's server put in
// front of its path: the environment's TAVREL_ACCOUNT_SERVER ("https://host:port")
// when set, else the address as it stands.
std::string AccountServerAddress(const std::string& sceneUrl);

// Posts an account form to AccountServerAddress(sceneUrl): a form carries a
// login, so it goes to https only and never follows a redirect. To any other
// address nothing is sent: the error line "[TAVREL] the WHAT address is not
// https; nothing was sent", and none is returned.
std::shared_ptr<engine::WebRequest> SendAccountForm(const std::string& sceneUrl, const engine::FormFields& fields,
                                                    const std::string& what);

// The pieces of an account server's reply, split on U+2510; the first is the
// reply word. Never empty (an empty reply is one empty piece).
std::vector<std::string> SplitAccountReply(const std::string& text);

}  // namespace Tavrel
