#include "editor/account/user_account.h"

#include "engine/core/game_object.h"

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

}  // namespace Tavrel
