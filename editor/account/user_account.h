#pragma once
// The signed-in profile of the editor's user; empty while working offline.

#include <string>

#include "engine/core/behaviour.h"

namespace Tavrel {

class UserAccount : public engine::Behaviour {
    YUVO_COMPONENT(UserAccount, engine::Behaviour)
public:
    std::string login;
    std::string firstName;
    std::string lastName;
    std::string email;
    std::string vk;
    std::string fb;
    std::string telegram;

    // First name, a blank and last name: a single blank for an empty profile.
    std::string GetUserName() const { return firstName + " " + lastName; }
};

}  // namespace Tavrel
