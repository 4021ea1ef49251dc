#pragma once
// The account window of a signed-in user: the profile page, whose four
// contact fields are sent to the account server, and the password page.
// Names are shown but never sent. A changed password replaces the
// remembered one when one is kept, so automatic sign-in goes on working.

#include <functional>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/ui/selectable.h"

namespace Tavrel {

class UserAccount;

class AccountWindow : public engine::Behaviour {
    YUVO_COMPONENT(AccountWindow, engine::Behaviour)
public:
    static constexpr const char* kChangesApplied = "Changes applied";
    static constexpr const char* kPasswordChanged = "Password changed successfully!";
    static constexpr const char* kWrongPassword = "The current password entered is incorrect!";
    static constexpr const char* kNoServer = "The account server could not be reached";
    static constexpr float kPasswordPauseSeconds = 0.5f;

    engine::Ref<engine::GameObject> mainWindow;
    engine::Ref<engine::ui::Button> applyChangesButton;
    engine::Ref<engine::GameObject> changePasswordWindow;
    engine::Ref<engine::ui::Button> applyChangesPasswordButton;
    engine::Ref<UserAccount> userAccount;
    engine::Ref<engine::GameObject> sendToServerNotification;
    engine::Ref<engine::GameObject> errorNotification;
    std::string mainChangesUrl;
    std::string passwrodChangeUrl;

    void ShowWindow();
    void UpdateMainWindow();
    void HideWindow();
    void EnableConfirmButton();
    void ClickApplyChanges();
    void ClickChangePassword();
    void ShowChangePasswordWindow();
    void HideChangePasswordWindow();
    void EnableConfirmPasswrodButton();
    void ChangePassworClickConfirm();
    void ShowErrorNotification(const std::string& text, std::function<void()> buttonEvent);
    void ErrorClickBackToChangePasswor();

    engine::Routine SendChangesToServer();
    engine::Routine SendNewPasswordToServer();

private:
    std::string FieldText(engine::GameObject* page, const char* path) const;
    void SetFieldText(engine::GameObject* page, const char* path, const std::string& text);
    void Unreachable(std::function<void()> back);
};

}  // namespace Tavrel
