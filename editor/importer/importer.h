#pragma once
// Data of the importer that brings editor projects into the game's assets
// (the importer itself lives outside the editor), and the object tester's
// preview pieces, which hold settings only.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/render/components.h"

namespace Tavrel {

class TavrelImporterBase {
public:
    virtual ~TavrelImporterBase() = default;
    std::string importerName;
    virtual void Initialize() = 0;
    virtual void ShowImporterGUI(float areaSizeWidth, float areaSizeHeight) = 0;
};

// The four importers add nothing to their base.
class DocumentsImporter : public TavrelImporterBase {
public:
    void Initialize() override {}
    void ShowImporterGUI(float, float) override {}
};
class GlobalVariablesImporter : public TavrelImporterBase {
public:
    void Initialize() override {}
    void ShowImporterGUI(float, float) override {}
};
class MapImporter : public TavrelImporterBase {
public:
    void Initialize() override {}
    void ShowImporterGUI(float, float) override {}
};
class LevelDesignerImporter : public TavrelImporterBase {
public:
    void Initialize() override {}
    void ShowImporterGUI(float, float) override {}
};

class TavrelImporterSettings {
public:
    std::vector<std::shared_ptr<TavrelImporterBase>> importers;
};

namespace ObjectTester {

class ObjectTesterWindow : public engine::Behaviour {
    YUVO_COMPONENT(ObjectTesterWindow, engine::Behaviour)
};

class MaterialInspectorComponent : public engine::Behaviour {
    YUVO_COMPONENT(MaterialInspectorComponent, engine::Behaviour)
};

// The preview camera's settings; it takes its angles from the object at start.
class PreviewCameraController : public engine::Behaviour {
    YUVO_COMPONENT(PreviewCameraController, engine::Behaviour)
public:
    engine::Ref<engine::Camera> targetCamera;
    engine::Ref<ObjectTesterWindow> objectTesterWindow;  // "ObjectTesterWindow" in scene files
    float lookSpeedH = 3;
    float lookSpeedV = 3;
    float dragSpeed = 60;
    float zoomSpeed = 17;
    engine::KeyCode buttonForSlow = engine::KeyCode::LeftShift;
    float yaw = 0;
    float pitch = 0;

    void Initialize();
    void ResetCameraPosition() {}
    void Start() override { Initialize(); }
    void OnApplicationFocus(bool focused) override;
};

}  // namespace ObjectTester

}  // namespace Tavrel
