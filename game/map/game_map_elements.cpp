/*
 * Shows a door's state on its map marker by colour and cross, and moves the map pieces' own keys
 * between components and records. Each load and save pair must use the same key strings, or saved
 * values will not be found again. Door state is set through SetState or the single setters, apart
 * from the record.
 */
#include "game/map/game_map_elements.h"

namespace ProjectHalcyra {

YUVO_REGISTER(ProjectHalcyra::GameMapElement) {}

YUVO_REGISTER(ProjectHalcyra::GameMapElementDoor) {
    type.Field("doorIdent", &GameMapElementDoor::doorIdent)
        .Field("image", &GameMapElementDoor::image)
        .Field("crossGo", &GameMapElementDoor::crossGo)
        .Field("baseDoorColor", &GameMapElementDoor::baseDoorColor)
        .Field("openedDoorColor", &GameMapElementDoor::openedDoorColor)
        .Field("lockedDoorColor", &GameMapElementDoor::lockedDoorColor)
        .Field("brokenDoorColor", &GameMapElementDoor::brokenDoorColor);
}

YUVO_REGISTER(ProjectHalcyra::GameMapElementExtraObject) {
    type.Field("ident", &GameMapElementExtraObject::ident)
        .Field("visibleOnDefault", &GameMapElementExtraObject::visibleOnDefault);
}

YUVO_REGISTER(ProjectHalcyra::GameMapElementStatic) {}

YUVO_REGISTER(ProjectHalcyra::GameMapElementTextArea) {
    type.Field("text", &GameMapElementTextArea::text).Field("textComponent", &GameMapElementTextArea::textComponent);
}

// The destructor is pure virtual, which keeps the class abstract, yet it needs this body because
// derived destructors call it.
GameMapElement::~GameMapElement() = default;

// ---- door

void GameMapElementDoor::Paint(engine::Color c) {
    // A door without an image still changes its state; only the colour is skipped.
    if (engine::ui::Image* i = image.get()) i->SetColor(c);
}

// The numbers match the State values, so 2 sets Locked and paints lockedDoorColor.
void GameMapElementDoor::SetState(int targetState) {
    switch (targetState) {
        case 0: SetUnknown(); break;
        case 1: SetOpened(); break;
        case 2: SetLocked(); break;
        case 3: SetBroken(); break;
        default: break;
    }
}

void GameMapElementDoor::SetUnknown() {
    state = State::Unknown;
    Paint(baseDoorColor);
    // Takes away a cross that SetBroken has shown.
    if (engine::GameObject* g = crossGo.get()) g->SetActive(false);
}

void GameMapElementDoor::SetOpened() {
    state = State::Opened;
    Paint(openedDoorColor);
}

void GameMapElementDoor::SetLocked() {
    state = State::Locked;
    Paint(lockedDoorColor);
}

void GameMapElementDoor::SetBroken() {
    state = State::Broken;
    Paint(brokenDoorColor);
    if (engine::GameObject* g = crossGo.get()) g->SetActive(true);
}

// Only the ident is replaced; state and colour stay as they were.
void GameMapElementDoor::LoadTavrelComponentData(const SaveDataNodeParameters& data) {
    doorIdent = data.GetParameterStringValue("DoorIdent");
}

// Fills the caller's map and hands the same one back, so it must not be null.
ParameterMapPtr GameMapElementDoor::SaveTavrelComponentData(ParameterMapPtr oParams) {
    oParams->Add("DoorIdent", doorIdent);
    return oParams;
}

// ---- extra marker

void GameMapElementExtraObject::LoadTavrelComponentData(const SaveDataNodeParameters& data) {
    ident = data.GetParameterStringValue("ObjIdent");
}

ParameterMapPtr GameMapElementExtraObject::SaveTavrelComponentData(ParameterMapPtr oParams) {
    oParams->Add("ObjIdent", ident);
    return oParams;
}

// Needs ident to be loaded already, since the object is named from it.
void GameMapElementExtraObject::EventAfterImport() {
    gameObject()->SetName(ident);
    gameObject()->SetActive(false);
}

// ---- text label

void GameMapElementTextArea::LoadTavrelComponentData(const SaveDataNodeParameters& data) {
    text = data.GetParameterStringValue("Text");
    // The key is kept in text even without a widget, so saving still writes it.
    if (engine::ui::Text* t = textComponent.get()) {
        t->SetFontSize(data.GetParameterIntValue("TextSize", 0));
        t->SetText(text);
    }
}

ParameterMapPtr GameMapElementTextArea::SaveTavrelComponentData(ParameterMapPtr oParams) {
    oParams->Add("Text", text);
    // The size has no field of its own and is read from the widget; without one, 0 is written.
    const engine::ui::Text* t = textComponent.get();
    oParams->Add("TextSize", static_cast<std::int32_t>(t ? t->fontSize() : 0));
    return oParams;
}

}  // namespace ProjectHalcyra
