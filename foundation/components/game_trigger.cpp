/*
 * Turns a contact into a delayed, named level event. OnTriggerEnter checks the collider and starts
 * InvokeEvent, which waits, calls SendNamedLevelEvent, runs the bound actions and switches the
 * object off. The editor record holds the settings; the game save holds just _entered.
 */
#include "foundation/components/game_trigger.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "foundation/components/named_level_event.h"

namespace ProjectHalcyra {

void GameTrigger::OnTriggerEnter(engine::Collider* other) {
    if (_entered || !other) return;
    const char* tag = exciter == Exciter::Enemy ? "Enemy" : "Player";
    if (!other->gameObject()->CompareTag(tag)) return;
    StartCoroutine(InvokeEvent());
    // Marks the contact, not the finished firing, so further contacts during the wait are ignored.
    // Without once each contact starts its own wait: with a delay of 2 and contacts at seconds 0
    // and 1, the first fires at 2 and the second is dropped.
    if (once) _entered = true;
}

engine::Routine GameTrigger::InvokeEvent() {
    co_await engine::WaitForSeconds(delayForInvoke);
    // Without an event name the bound actions still run. When there is one, the level script has
    // taken the event before they start.
    if (!eventName.empty()) {
        if (eventParam.empty())
            SendNamedLevelEvent(eventName);
        else
            SendNamedLevelEvent(eventName, eventParam);
    }
    CustomVexelEvent.Invoke();
    // Also drops every other firing of this trigger still waiting.
    gameObject()->SetActive(false);
}

// Gives false, with nothing changed, for another object's id.
bool GameTrigger::LoadGameComponentData(std::int32_t objId, const SaveDataNodeParameters& data) {
    if (!IsOwnObjectId(*this, objId)) return false;
    _entered = data.GetParameterBoolValue("Entered", false);
    if (_entered) gameObject()->SetActive(false);
    return true;
}

ParameterMapPtr GameTrigger::SaveGameComponentData(ParameterMapPtr oParams) {
    oParams->Add("Entered", _entered);
    return oParams;
}

void GameTrigger::LoadTavrelComponentData(const SaveDataNodeParameters& data) {
    const std::int32_t kind = data.GetParameterIntValue("TriggerExciter", 0);
    // Checked before the cast, so exciter always holds one of the three named values.
    if (kind >= 0 && kind <= static_cast<int>(Exciter::Mix)) {
        exciter = static_cast<Exciter>(kind);
    } else {
        engine::Log::Warning("[GameTrigger] " + gameObject()->Path() + ": unknown exciter " + std::to_string(kind) +
                             ", the player is taken");
        exciter = Exciter::Player;
    }
    once = data.GetParameterBoolValue("OnceExecute", false);
    delayForInvoke = data.GetParameterFloatValue("DelayForInvoke", 0);
    eventName = data.GetParameterStringValue("EventName", "");
    eventParam = data.GetParameterStringValue("EventParam", "");
}

ParameterMapPtr GameTrigger::SaveTavrelComponentData(ParameterMapPtr oParams) {
    oParams->Add("TriggerExciter", static_cast<std::int32_t>(exciter));
    oParams->Add("OnceExecute", once);
    oParams->Add("DelayForInvoke", delayForInvoke);
    oParams->Add("EventName", eventName);
    oParams->Add("EventParam", eventParam);
    return oParams;
}

void GameTrigger::EventAfterImport() {
    // Child 0 is the editor gizmo.
    if (engine::Transform* gizmo = transform()->GetChild(0)) gizmo->gameObject()->SetActive(false);
}

}  // namespace ProjectHalcyra

YUVO_REGISTER(ProjectHalcyra::GameTrigger) {
    using ProjectHalcyra::GameTrigger;
    type.Field("exciter", &GameTrigger::exciter)
        .Field("once", &GameTrigger::once)
        .Field("delayForInvoke", &GameTrigger::delayForInvoke)
        .Field("eventName", &GameTrigger::eventName)
        .Field("eventParam", &GameTrigger::eventParam)
        .Field("CustomVexelEvent", &GameTrigger::CustomVexelEvent)
        .Field("_entered", &GameTrigger::_entered);
}
