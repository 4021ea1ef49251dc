#pragma once
// The pieces of the game's map drawings: door markers, extra markers
// ("quest", "storage"), static pieces and text labels. The map editor places
// the same components and stores each one's own keys in its element record.

#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/math/color.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "foundation/mapdoc/game_map.h"
#include "foundation/records/component_records.h"

namespace ProjectHalcyra {

// Common base of the map pieces; no behaviour.
class GameMapElement : public engine::Behaviour {
    YUVO_COMPONENT(GameMapElement, engine::Behaviour)
public:
    ~GameMapElement() override = 0;
};

class GameMapElementDoor : public GameMapElement,
                           public IGameMapDoorMarker,
                           public Tavrel::ITavrelSaveLoadComponentData {
    YUVO_COMPONENT(GameMapElementDoor, GameMapElement)
public:
    enum class State { Unknown = 0, Opened = 1, Locked = 2, Broken = 3 };

    State state = State::Unknown;
    std::string doorIdent;
    engine::Ref<engine::ui::Image> image;
    engine::Ref<engine::GameObject> crossGo;  // shown only for a broken door
    engine::Color baseDoorColor{1, 1, 1, 1};
    engine::Color openedDoorColor{0.4f, 0.8f, 0.4f, 1};
    engine::Color lockedDoorColor{0.8f, 0.2f, 0.2f, 1};
    engine::Color brokenDoorColor{0.4f, 0.4f, 0.4f, 1};

    // Any value outside the four states does nothing.
    void SetState(int targetState);
    void SetUnknown();
    void SetOpened();
    void SetLocked();
    void SetBroken();

    std::string GetDoorIdent() const override { return doorIdent; }
    // "DoorIdent"; the state is not part of the record.
    void LoadTavrelComponentData(const SaveDataNodeParameters& data) override;
    ParameterMapPtr SaveTavrelComponentData(ParameterMapPtr oParams) override;

private:
    void Paint(engine::Color c);
};

class GameMapElementExtraObject : public GameMapElement,
                                  public IGameMapExtraMarker,
                                  public Tavrel::ITavrelSaveLoadComponentData,
                                  public Tavrel::ITavrelAfterImportHandler {
    YUVO_COMPONENT(GameMapElementExtraObject, GameMapElement)
public:
    std::string ident;
    bool visibleOnDefault = false;

    std::string GetExtraIdent() const override { return ident; }
    // "ObjIdent".
    void LoadTavrelComponentData(const SaveDataNodeParameters& data) override;
    ParameterMapPtr SaveTavrelComponentData(ParameterMapPtr oParams) override;
    // The marker's object takes its ident as its name and is hidden.
    void EventAfterImport() override;
};

class GameMapElementStatic : public GameMapElement {
    YUVO_COMPONENT(GameMapElementStatic, GameMapElement)
};

class GameMapElementTextArea : public GameMapElement, public Tavrel::ITavrelSaveLoadComponentData {
    YUVO_COMPONENT(GameMapElementTextArea, GameMapElement)
public:
    std::string text;  // a localizer key
    engine::Ref<engine::ui::Text> textComponent;

    // "Text" (the widget shows the key itself) and "TextSize" (0 when absent).
    void LoadTavrelComponentData(const SaveDataNodeParameters& data) override;
    ParameterMapPtr SaveTavrelComponentData(ParameterMapPtr oParams) override;
};

}  // namespace ProjectHalcyra
