#pragma once
// The placed trigger volume of a level: a contact of the player (or of an
// enemy) starts a wait, after which the trigger sends its named level event,
// runs the actions bound to it and switches its object off. With `once` it is
// spent at the first contact and its saved "Entered" keeps it off after a load.

#include <cstdint>
#include <string>

#include "engine/core/action_list.h"
#include "engine/core/behaviour.h"
#include "foundation/records/component_records.h"

namespace ProjectHalcyra {

class GameTrigger : public engine::Behaviour,
                    public IGameSaveLoadComponentData,
                    public Tavrel::ITavrelSaveLoadComponentData,
                    public Tavrel::ITavrelAfterImportHandler {
    YUVO_COMPONENT(GameTrigger, engine::Behaviour)
public:
    // Player and Mix fire on colliders tagged "Player", Enemy on "Enemy".
    enum class Exciter { Player = 0, Enemy = 1, Mix = 2 };

    Exciter exciter = Exciter::Player;
    bool once = true;
    float delayForInvoke = 0;  // game seconds
    std::string eventName;     // empty: no event
    std::string eventParam;    // empty: the event goes without a parameter
    engine::ActionList CustomVexelEvent;
    bool _entered = false;

    void OnTriggerEnter(engine::Collider* other) override;
    // The firing routine: wait, event, actions, switch off.
    engine::Routine InvokeEvent();

    bool LoadGameComponentData(std::int32_t objId, const SaveDataNodeParameters& data) override;
    ParameterMapPtr SaveGameComponentData(ParameterMapPtr oParams) override;
    void LoadTavrelComponentData(const SaveDataNodeParameters& data) override;
    ParameterMapPtr SaveTavrelComponentData(ParameterMapPtr oParams) override;
    void EventAfterImport() override;
};

}  // namespace ProjectHalcyra
