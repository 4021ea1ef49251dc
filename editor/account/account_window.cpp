/*
 * Drives the account page and the password page of the editor, and sends their edits to the
 * account server as forms. A confirm click hides its page and starts a coroutine, which shows the
 * sending notice, waits for the request and then picks the next page from the outcome. Failures go
 * through one shared error window, whose back button is given a new action each time. The stored
 * account fields are changed only after the exchange has succeeded without an explicit refusal, so
 * a failed attempt leaves them as they were.
 */
#include "editor/account/account_window.h"

#include "editor/account/user_account.h"
#include "editor/main/engine.h"
#include "editor/misc/notifications.h"
#include "engine/core/routine.h"
#include "engine/net/web_request.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"

namespace Tavrel {

// The names are strings, so renaming a member does not rename its entry here. Odd spellings such
// as passwrodChangeUrl are the same in both places.
YUVO_REGISTER(Tavrel::AccountWindow) {
    type.Field("mainWindow", &AccountWindow::mainWindow)
        .Field("applyChangesButton", &AccountWindow::applyChangesButton)
        .Field("changePasswordWindow", &AccountWindow::changePasswordWindow)
        .Field("applyChangesPasswordButton", &AccountWindow::applyChangesPasswordButton)
        .Field("userAccount", &AccountWindow::userAccount)
        .Field("sendToServerNotification", &AccountWindow::sendToServerNotification)
        .Field("errorNotification", &AccountWindow::errorNotification)
        .Field("mainChangesUrl", &AccountWindow::mainChangesUrl)
        .Field("passwrodChangeUrl", &AccountWindow::passwrodChangeUrl)
        .Method("ShowWindow", &AccountWindow::ShowWindow)
        .Method("UpdateMainWindow", &AccountWindow::UpdateMainWindow)
        .Method("HideWindow", &AccountWindow::HideWindow)
        .Method("EnableConfirmButton", &AccountWindow::EnableConfirmButton)
        .Method("ClickApplyChanges", &AccountWindow::ClickApplyChanges)
        .Method("ClickChangePassword", &AccountWindow::ClickChangePassword)
        .Method("ShowChangePasswordWindow", &AccountWindow::ShowChangePasswordWindow)
        .Method("HideChangePasswordWindow", &AccountWindow::HideChangePasswordWindow)
        .Method("EnableConfirmPasswrodButton", &AccountWindow::EnableConfirmPasswrodButton)
        .Method("ChangePassworClickConfirm", &AccountWindow::ChangePassworClickConfirm)
        .Method("ErrorClickBackToChangePasswor", &AccountWindow::ErrorClickBackToChangePasswor);
}

namespace {
// The order is shared by UpdateMainWindow and SendChangesToServer: index 0 is email, 1 vk, 2 fb, 3
// telegram. Both loop to a fixed 4, so a new field must be added in all three places.
constexpr const char* kProfileFields[] = {"List/MAIL/Input", "List/VK/Input", "List/FB/Input", "List/TELEGRAM/Input"};

// A reference that resolves to nothing is skipped, so callers need not check which parts of the
// window are assigned.
void SetShown(const engine::Ref<engine::GameObject>& g, bool on) {
    if (engine::GameObject* o = g.get()) o->SetActive(on);
}

void SetInteractable(const engine::Ref<engine::ui::Button>& b, bool on) {
    if (engine::ui::Button* button = b.get()) button->SetInteractable(on);
}
}  // namespace

// Returns an empty string when the child or its input field is missing, so callers cannot tell
// that from a field left blank.
std::string AccountWindow::FieldText(engine::GameObject* page, const char* path) const {
    engine::GameObject* g = ChildAt(page, path);
    auto* field = g ? g->GetComponent<engine::ui::InputField>() : nullptr;
    return field ? field->text() : std::string();
}

void AccountWindow::SetFieldText(engine::GameObject* page, const char* path, const std::string& text) {
    engine::GameObject* g = ChildAt(page, path);
    if (auto* field = g ? g->GetComponent<engine::ui::InputField>() : nullptr) field->SetTextWithoutNotify(text);
}

// The fields are refilled from the account on each opening, which discards edits left over from an
// earlier one. Editor hotkeys are turned off while the window is open, and HideWindow must run to
// turn them on again.
void AccountWindow::ShowWindow() {
    UpdateMainWindow();
    gameObject()->SetActive(true);
    if (Engine* e = Engine::Instance()) e->hotkeysWork = false;
}

void AccountWindow::UpdateMainWindow() {
    UserAccount* a = userAccount.get();
    if (!a) return;
    engine::GameObject* page = mainWindow.get();
    SetFieldText(page, "InputFirstName", a->firstName);
    SetFieldText(page, "InputLastName", a->lastName);
    // Pointers avoid copying the strings; their order must match kProfileFields.
    const std::string* values[] = {&a->email, &a->vk, &a->fb, &a->telegram};
    for (int i = 0; i < 4; ++i) SetFieldText(page, kProfileFields[i], *values[i]);
}

// The apply button is disabled here so that the next opening starts with nothing to apply.
void AccountWindow::HideWindow() {
    SetInteractable(applyChangesButton, false);
    gameObject()->SetActive(false);
    if (Engine* e = Engine::Instance()) e->hotkeysWork = true;
}

void AccountWindow::EnableConfirmButton() { SetInteractable(applyChangesButton, true); }

// The page stays hidden until the coroutine succeeds or the user presses back on the error window.
void AccountWindow::ClickApplyChanges() {
    StartCoroutine(SendChangesToServer());
    SetShown(mainWindow, false);
}

// A failed exchange: said on the error window, whose back control returns to the page.
void AccountWindow::Unreachable(std::function<void()> back) {
    ShowErrorNotification(kNoServer, std::move(back));
    Notifications::Show(kNoServer, Notifications::redColor);
}

// Sends the four contact fields with the account's login, and copies them into the account once
// accepted. The first and last names shown on the page are not part of the form.
engine::Routine AccountWindow::SendChangesToServer() {
    SetShown(sendToServerNotification, true);
    UserAccount* a = userAccount.get();
    engine::GameObject* page = mainWindow.get();
    std::string contact[4];
    // The values are copied before the wait, so what is later written to the account is what was
    // sent, even if the fields are refilled meanwhile.
    for (int i = 0; i < 4; ++i) contact[i] = FieldText(page, kProfileFields[i]);
    auto request = SendAccountForm(mainChangesUrl,
                                   {{"login", a ? a->login : std::string()},
                                    {"email", contact[0]},
                                    {"vk", contact[1]},
                                    {"fb", contact[2]},
                                    {"telegram", contact[3]}},
                                   "account");
    engine::WebRequest* r = request.get();
    // The request is a local of the coroutine and lives across the wait, which keeps r valid. A
    // null request ends the wait at once and is handled as a failure below.
    co_await engine::WaitUntil([r] { return !r || r->isDone(); });
    SetShown(sendToServerNotification, false);
    if (!r || r->result() != engine::WebResult::Success) {
        if (r) engine::Log::Warning("[TAVREL] the profile change was not sent (" + r->error() + ")");
        Unreachable([this] { SetShown(errorNotification, false); SetShown(mainWindow, true); });
        co_return;
    }
    // The reply is not read, except an explicit refusal, which must not be
    // shown as applied.
    const std::string word = SplitAccountReply(request->text()).front();
    if (word == "IncorrectLogin" || word == "IncorrectPassword") {
        engine::Log::Warning("[TAVREL] the account server refused the profile change");
        Unreachable([this] { SetShown(errorNotification, false); SetShown(mainWindow, true); });
        co_return;
    }
    SetInteractable(applyChangesButton, false);
    SetShown(mainWindow, true);
    // The account is looked up again because it may have gone away during the wait, when the
    // pointer taken earlier would no longer be valid.
    if ((a = userAccount.get())) {
        a->email = contact[0];
        a->vk = contact[1];
        a->fb = contact[2];
        a->telegram = contact[3];
    }
    Notifications::Show(kChangesApplied, Notifications::greenColor);
}

void AccountWindow::ClickChangePassword() {
    ShowChangePasswordWindow();
    SetShown(mainWindow, false);
}

void AccountWindow::ShowChangePasswordWindow() { SetShown(changePasswordWindow, true); }

void AccountWindow::HideChangePasswordWindow() {
    SetInteractable(applyChangesPasswordButton, false);
    SetShown(changePasswordWindow, false);
    SetChildActive(changePasswordWindow.get(), "NEW/Error", false);
    SetShown(mainWindow, true);
}

void AccountWindow::EnableConfirmPasswrodButton() { SetInteractable(applyChangesPasswordButton, true); }

// Checks the three fields before anything is sent. A blank old or new password leaves the page as
// it is, and a repeat that differs shows the error line and keeps the page open. The fields are
// not cleared on success, because the coroutine reads them again.
void AccountWindow::ChangePassworClickConfirm() {
    engine::GameObject* page = changePasswordWindow.get();
    const std::string oldPassword = FieldText(page, "OLD/Input");
    const std::string newPassword = FieldText(page, "NEW/Input");
    if (oldPassword.empty() || newPassword.empty()) return;
    if (newPassword != FieldText(page, "NEW_REPEAT/Input")) {
        SetChildActive(page, "NEW/Error", true);
        return;
    }
    SetShown(changePasswordWindow, false);
    SetChildActive(page, "NEW/Error", false);
    StartCoroutine(SendNewPasswordToServer());
}

engine::Routine AccountWindow::SendNewPasswordToServer() {
    SetShown(sendToServerNotification, true);
    engine::GameObject* page = changePasswordWindow.get();
    UserAccount* a = userAccount.get();
    // Kept in a local because it is needed again after two waits, to update the remembered
    // password with exactly what was sent.
    const std::string newPassword = FieldText(page, "NEW/Input");
    auto request = SendAccountForm(passwrodChangeUrl,
                                   {{"login", a ? a->login : std::string()},
                                    {"passwordOld", FieldText(page, "OLD/Input")},
                                    {"passwordNew", newPassword}},
                                   "account");
    engine::WebRequest* r = request.get();
    co_await engine::WaitUntil([r] { return !r || r->isDone(); });
    if (!r || r->result() != engine::WebResult::Success) {
        SetShown(sendToServerNotification, false);
        if (r) engine::Log::Warning("[TAVREL] the password change was not sent (" + r->error() + ")");
        Unreachable([this] { ErrorClickBackToChangePasswor(); });
        co_return;
    }
    const std::string word = SplitAccountReply(request->text()).front();
    // The sending notice stays up through this pause, whatever the reply says. A failed exchange
    // skips it.
    co_await engine::WaitForSeconds(kPasswordPauseSeconds);
    SetShown(sendToServerNotification, false);
    if (word == "Success") {
        // A remembered password is replaced, so automatic sign-in keeps working.
        engine::CredentialStore& store = UserAccount::Credentials();
        std::string kept;
        // Loading only tests whether a password is already remembered; kept is not used further.
        // If none loads, nothing is stored, so changing a password does not start remembering it.
        if (store.Load(UserAccount::kPasswordEntry, kept) == engine::CredentialStatus::Ok)
            store.Store(UserAccount::kPasswordEntry, newPassword);
        // Emptied so that the passwords are not still filled in when the page is next opened.
        for (const char* path : {"OLD/Input", "NEW/Input", "NEW_REPEAT/Input"}) SetFieldText(page, path, "");
        SetInteractable(applyChangesPasswordButton, false);
        SetShown(mainWindow, true);
        Notifications::Show(kPasswordChanged, Notifications::greenColor);
    } else if (word == "IncorrectLogin" || word == "IncorrectPassword") {
        ShowErrorNotification(kWrongPassword, [this] { ErrorClickBackToChangePasswor(); });
        Notifications::Show(kWrongPassword, Notifications::redColor);
    } else {
        // Any other word leaves neither page shown: lead back to the password page.
        engine::Log::Warning("[TAVREL] the password change reply is not understood");
        Unreachable([this] { ErrorClickBackToChangePasswor(); });
    }
}

// Shows the text on the error window and makes buttonEvent the back button's only action. Without
// an error window it does nothing, and buttonEvent is dropped.
void AccountWindow::ShowErrorNotification(const std::string& text, std::function<void()> buttonEvent) {
    engine::GameObject* window = errorNotification.get();
    if (!window) return;
    SetChildText(window, "Text", text);
    if (engine::GameObject* back = ChildAt(window, "ButtonBack"))
        if (auto* button = back->GetComponent<engine::ui::Button>()) {
            // The window is reused, so the earlier action must go first. Otherwise a failed
            // profile change followed by a failed password change would make one click open both
            // pages.
            button->onClick.RemoveAllListeners();
            if (buttonEvent) button->onClick.AddListener(std::move(buttonEvent));
        }
    window->SetActive(true);
}

// Returns to an empty password page with its confirm button off, so all three passwords must be
// typed again. The mismatch line needs no reset, as ChangePassworClickConfirm hid it before
// sending.
void AccountWindow::ErrorClickBackToChangePasswor() {
    engine::GameObject* page = changePasswordWindow.get();
    for (const char* path : {"OLD/Input", "NEW/Input", "NEW_REPEAT/Input"}) SetFieldText(page, path, "");
    SetInteractable(applyChangesPasswordButton, false);
    SetShown(errorNotification, false);
    ShowChangePasswordWindow();
}

}  // namespace Tavrel
