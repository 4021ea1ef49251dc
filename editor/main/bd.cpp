/*
 * Holds the editor's table of modules and cursors as a component and lets other code reach it
 * through one global pointer. The constructor and Awake both set that pointer, so the latest to
 * run is the one Instance returns. Lookups go by ident, take the first match and give null when
 * there is none.
 */
#include "editor/main/bd.h"

#include "editor/modules/workspace_module.h"
#include "engine/core/game_object.h"

namespace Tavrel {

namespace {
BD* gInstance = nullptr;
}

YUVO_REGISTER_RECORD(Tavrel::ModuleBD) {
    type.Field("module", &ModuleBD::module).Field("enableInProject", &ModuleBD::enableInProject);
}

YUVO_REGISTER_RECORD(Tavrel::CursorTexture) {
    type.Field("ident", &CursorTexture::ident)
        .Field("cursorTexture", &CursorTexture::cursorTexture)
        .Field("hotSpot", &CursorTexture::hotSpot);
}

// Registered by hand: the game's catalogue already takes the short name "BD",
// so scene files name this one "TavrelBD".
engine::TypeInfo& BD::StaticType() {
    static engine::TypeInfo* t = nullptr;
    if (!t) {
        // The pointer is set before DefineType runs, so a call back into StaticType during the
        // definition gets this same record instead of starting a second one.
        t = &engine::detail::NewTypeInfo();
        engine::DefineType<BD, BD::Base>(*t, "Tavrel::TavrelBD", &BD::DescribeType);
    }
    return *t;
}
BD* BD::AddTo(engine::GameObject* go) { return go->AddComponent<BD>(); }
namespace {
// Calling StaticType while statics are initialised registers the type before anyone asks for it.
const bool kBDRegistered = (BD::StaticType(), true);
}
void BD::DescribeType(engine::TypeBuilder<BD>& type) {
    type.Field("modulesBD", &BD::modulesBD).Field("tavrelCursors", &BD::tavrelCursors);
}

BD::BD() { gInstance = this; }
BD::~BD() {
    // If a second BD has taken over, destroying the first must not clear the pointer to it.
    if (gInstance == this) gInstance = nullptr;
}
void BD::Awake() { gInstance = this; }
BD* BD::Instance() { return gInstance; }

ModuleBD* BD::GetModuleFromBD(const std::string& ident) {
    BD* bd = Instance();
    if (!bd) return nullptr;
    for (ModuleBD& entry : bd->modulesBD)
        if (TavrelWorkspaceModule* m = entry.module.get(); m && m->moduleIdent == ident) return &entry;
    return nullptr;
}

const CursorTexture* BD::FindCursor(const std::string& ident) const {
    for (const CursorTexture& c : tavrelCursors)
        if (c.ident == ident) return &c;
    return nullptr;
}

}  // namespace Tavrel
