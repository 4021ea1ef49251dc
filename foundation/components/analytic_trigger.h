#pragma once
// A placed trigger volume that sends one analytics event each time the player
// walks in (every time, or once with `once`). It stays switched on; a spent
// trigger is switched off only when a save that recorded it is loaded.

#include <cstdint>
#include <string>

#include "engine/core/behaviour.h"
#include "foundation/records/component_records.h"
#include "foundation/records/custom_inspector.h"

namespace ProjectHalcyra {

class AnalyticTrigger : public engine::Behaviour,
                        public IGameSaveLoadComponentData,
                        public Tavrel::ITavrelSaveLoadComponentData,
                        public Tavrel::LevelDesigner::ITavrelCustomInspector,
                        public Tavrel::ITavrelAfterImportHandler {
    YUVO_COMPONENT(AnalyticTrigger, engine::Behaviour)
public:
    bool once = true;
    std::string eventName;
    std::string paramName;  // empty: the event goes without a parameter
    std::string paramValue;
    bool sendImmediately = false;
    bool _entered = false;

    void OnTriggerEnter(engine::Collider* other) override;

    bool LoadGameComponentData(std::int32_t objId, const SaveDataNodeParameters& data) override;
    ParameterMapPtr SaveGameComponentData(ParameterMapPtr oParams) override;
    void LoadTavrelComponentData(const SaveDataNodeParameters& data) override;
    ParameterMapPtr SaveTavrelComponentData(ParameterMapPtr oParams) override;
    Tavrel::LevelDesigner::TavrelComponentCustomInspector GenerateTavrelCustomInspector() override;
    void EventAfterImport() override;
};

}  // namespace ProjectHalcyra
