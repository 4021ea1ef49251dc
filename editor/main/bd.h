#pragma once
// The editor's catalogue of workspace modules and mouse cursors.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/math/vector.h"
#include "engine/render/texture.h"

namespace Tavrel {

class TavrelWorkspaceModule;

struct ModuleBD {
    YUVO_RECORD(ModuleBD)
    // The module's template in the scene; loading copies it.
    engine::Ref<TavrelWorkspaceModule> module;
    bool enableInProject = false;
};

struct CursorTexture {
    YUVO_RECORD(CursorTexture)
    std::string ident;
    std::shared_ptr<engine::Texture2D> cursorTexture;
    engine::Vector2 hotSpot{0, 0};
};

class BD : public engine::Behaviour {
    YUVO_COMPONENT(BD, engine::Behaviour)
public:
    BD();
    ~BD() override;
    static BD* Instance();

    std::vector<ModuleBD> modulesBD;
    std::vector<CursorTexture> tavrelCursors;

    // The first entry whose module has this ident; none when missing.
    static ModuleBD* GetModuleFromBD(const std::string& ident);
    // The first cursor with this ident; none when missing.
    const CursorTexture* FindCursor(const std::string& ident) const;

    void Awake() override;
};

}  // namespace Tavrel
