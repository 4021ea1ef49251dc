/*
 * Builds and sends the account forms and keeps the store of the remembered password. A form goes
 * out through SendAccountForm, which first settles the address and then the transport rules. The
 * store is one object for the whole process, opened on demand or put in place by SetCredentials.
 */
#include "editor/account/user_account.h"

#include <cstdlib>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/startup/game_data_text.h"

namespace Tavrel {

YUVO_REGISTER(Tavrel::UserAccount) {
    type.Field("login", &UserAccount::login)
        .Field("firstName", &UserAccount::firstName)
        .Field("lastName", &UserAccount::lastName)
        .Field("email", &UserAccount::email)
        .Field("vk", &UserAccount::vk)
        .Field("fb", &UserAccount::fb)
        .Field("telegram", &UserAccount::telegram);
}

namespace {
// A function-local static is built on the first call, so the order in which source files
// initialise does not matter.
std::unique_ptr<engine::CredentialStore>& Store() {
    static std::unique_ptr<engine::CredentialStore> store;
    return store;
}
}  // namespace

void UserAccount::Clear() {
    login.clear();
    firstName.clear();
    lastName.clear();
    email.clear();
    vk.clear();
    fb.clear();
    telegram.clear();
}

engine::CredentialStore& UserAccount::Credentials() {
    auto& store = Store();
    // Opens the store when there is none: on the first call, or after SetCredentials was given
    // null. A reference returned earlier dangles once SetCredentials replaces the store.
    if (!store) store = engine::OpenCredentialStore("tavrel");
    return *store;
}

std::string AccountServerAddress(const std::string& sceneUrl) {
    const char* server = std::getenv("TAVREL_ACCOUNT_SERVER");
    if (!server || !*server) return sceneUrl;
    const size_t scheme = sceneUrl.find("://");
    const size_t path = scheme == std::string::npos ? std::string::npos : sceneUrl.find('/', scheme + 3);
    // The path keeps its leading slash, so trailing slashes go: "/" at the end plus "/a/b" would
    // give "//a/b".
    std::string origin = server;
    while (!origin.empty() && origin.back() == '/') origin.pop_back();
    return origin + (path == std::string::npos ? std::string() : sceneUrl.substr(path));
}

std::shared_ptr<engine::WebRequest> SendAccountForm(const std::string& sceneUrl, const engine::FormFields& fields,
                                                    const std::string& what) {
    const std::string url = AccountServerAddress(sceneUrl);
    // Checked on the final address, so a server taken from the environment must be https too.
    // Callers have to handle the null.
    if (!engine::IsHttpsUrl(url)) {
        engine::Log::Error("[TAVREL] the " + what + " address is not https; nothing was sent");
        return nullptr;
    }
    auto request = engine::WebRequest::PostForm(url, fields);
    request->SetMaxRedirects(0);
    request->Send();
    return request;
}

// U+2510, as between the sections of the online game-data text.
std::vector<std::string> SplitAccountReply(const std::string& text) {
    return ProjectHalcyra::SplitText(text, ProjectHalcyra::kGameDataSectionSeparator);
}

void UserAccount::SetCredentials(std::unique_ptr<engine::CredentialStore> store) { Store() = std::move(store); }

}  // namespace Tavrel
