#pragma once
// The records through which one component type serves both the game and the
// level editor. A component implements the interfaces it needs beside its
// engine base; containers find them on an object with
// GameObject::GetComponents<Interface>(), in component order.
//
// Game save (ProjectHalcyra): the save writer builds one parameter map per
// saved object holding "ObjectID" and "Parent", and each game-save component
// of the object adds its own keys to it, in component order. The reader
// offers a saved record to the game-save components of the group it names
// until one takes it.
//
// Editor record (Tavrel): the level and map files' object record holds the
// container's keys, then each editor-record component's keys, in component
// order; on reading, every such component gets the whole record and reads
// its own keys (an absent key gives the getter's default, not the
// template's value). Keys of one record must differ: a second add of a key
// raises SaveDataDuplicateKeyError.

#include <cstdint>

#include "engine/core/game_object.h"
#include "foundation/savedata/save_data.h"

namespace ProjectHalcyra {

class IGameSaveLoadComponentData {
public:
    virtual ~IGameSaveLoadComponentData() = default;
    // When objId is the id of this component's own object: restores the
    // component from the record and gives true. Otherwise gives false and
    // changes nothing.
    virtual bool LoadGameComponentData(std::int32_t objId, const SaveDataNodeParameters& data) = 0;
    // Adds this component's own keys to the object's record; gives the same map.
    virtual ParameterMapPtr SaveGameComponentData(ParameterMapPtr oParams) = 0;
};

// Whether objId is the object id of the component's object (its
// SceneGameObject); false for an object without one.
bool IsOwnObjectId(const engine::Component& component, std::int32_t objId);

// Offers a saved record to every game-save component of the active objects
// in and below group, in hierarchy and component order, until one takes it.
// Inactive objects (a hidden layer, a hidden room) are not searched. Gives
// whether one took it.
bool OfferGameComponentData(const engine::GameObject& group, std::int32_t objId, const SaveDataNodeParameters& data);

}  // namespace ProjectHalcyra

namespace Tavrel {

class ITavrelSaveLoadComponentData {
public:
    virtual ~ITavrelSaveLoadComponentData() = default;
    // Reads this component's own keys from the object's whole record.
    virtual void LoadTavrelComponentData(const ProjectHalcyra::SaveDataNodeParameters& data) = 0;
    // Adds this component's own keys to the object's record; gives the same map.
    virtual ProjectHalcyra::ParameterMapPtr SaveTavrelComponentData(ProjectHalcyra::ParameterMapPtr oParams) = 0;
};

// Called around bringing an object of an editor project into a game level.
class ITavrelBeforeImportHandler {
public:
    virtual ~ITavrelBeforeImportHandler() = default;
    virtual void EventBeforeImport() = 0;
};

class ITavrelAfterImportHandler {
public:
    virtual ~ITavrelAfterImportHandler() = default;
    virtual void EventAfterImport() = 0;
};

// Each editor-record component of the object, in component order, adds its
// keys to oParams (each gets the map the one before gave back). A duplicate
// key raises SaveDataDuplicateKeyError; the keys added before it stay.
ProjectHalcyra::ParameterMapPtr SaveTavrelComponentsData(const engine::GameObject& obj,
                                                         ProjectHalcyra::ParameterMapPtr oParams);
// Hands the whole record to each editor-record component of the object, in
// component order.
void LoadTavrelComponentsData(const engine::GameObject& obj, const ProjectHalcyra::SaveDataNodeParameters& data);

}  // namespace Tavrel
