/*
 * Sends an analytics event when a collider tagged "Player" enters the volume, with one parameter
 * if paramName is set. Two records describe the trigger: the editor record carries its settings,
 * and the game save carries only _entered, the mark of a spent trigger. OnTriggerEnter sets that
 * mark, SaveGameComponentData writes it, and LoadGameComponentData reads it back and switches the
 * object off.
 */
#include "foundation/components/analytic_trigger.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "foundation/analytics/collect_analytics.h"

namespace ProjectHalcyra {

using VRAX::CollectAnalytics;

void AnalyticTrigger::OnTriggerEnter(engine::Collider* other) {
    if (_entered || !other || !other->gameObject()->CompareTag("Player")) return;
    if (CollectAnalytics* analytics = CollectAnalytics::Instance()) {
        if (paramName.empty())
            analytics->LogEvent(eventName, sendImmediately, CollectAnalytics::CollectType::Infinity);
        else
            analytics->LogEvent(eventName, paramName, engine::Value(paramValue), sendImmediately,
                                CollectAnalytics::CollectType::Infinity);
    }
    // Without once the mark stays false, so three entries send three events; with once the second
    // and third end at the first check.
    if (once) _entered = true;
}

// Gives false, changing nothing, when objId is not this object's. A record without "Entered"
// counts as not spent, and an unspent record does not switch an inactive object back on.
bool AnalyticTrigger::LoadGameComponentData(std::int32_t objId, const SaveDataNodeParameters& data) {
    if (!IsOwnObjectId(*this, objId)) return false;
    _entered = data.GetParameterBoolValue("Entered", false);
    if (_entered) gameObject()->SetActive(false);
    return true;
}

ParameterMapPtr AnalyticTrigger::SaveGameComponentData(ParameterMapPtr oParams) {
    oParams->Add("Entered", _entered);
    return oParams;
}

void AnalyticTrigger::LoadTavrelComponentData(const SaveDataNodeParameters& data) {
    // A missing key gives false here, although a newly placed trigger starts with once set to
    // true.
    once = data.GetParameterBoolValue("OnceExecute", false);
    eventName = data.GetParameterStringValue("EventName", "");
    paramName = data.GetParameterStringValue("ParamName", "");
    paramValue = data.GetParameterStringValue("ParamValue", "");
    sendImmediately = data.GetParameterBoolValue("SendImmediately", false);
}

ParameterMapPtr AnalyticTrigger::SaveTavrelComponentData(ParameterMapPtr oParams) {
    oParams->Add("OnceExecute", once);
    oParams->Add("EventName", eventName);
    oParams->Add("ParamName", paramName);
    oParams->Add("ParamValue", paramValue);
    oParams->Add("SendImmediately", sendImmediately);
    return oParams;
}

Tavrel::LevelDesigner::TavrelComponentCustomInspector AnalyticTrigger::GenerateTavrelCustomInspector() {
    auto page = Tavrel::LevelDesigner::TavrelComponentCustomInspector::Create("Analytic Trigger", this);
    // The second argument is the field's registered name, as listed at the end of the file; the
    // two spellings have to agree.
    page.AddPropertyField("Once", "once", engine::Value(once));
    page.AddPropertyField("Event Name", "eventName", engine::Value(eventName));
    page.AddPropertyField("Param Name", "paramName", engine::Value(paramName));
    page.AddPropertyField("Param Value", "paramValue", engine::Value(paramValue));
    page.AddPropertyField("Send Immediately", "sendImmediately", engine::Value(sendImmediately));
    return page;
}

void AnalyticTrigger::EventAfterImport() {
    // Child 0 is the editor gizmo; a trigger without children is left as it is.
    if (engine::Transform* gizmo = transform()->GetChild(0)) gizmo->gameObject()->SetActive(false);
}

}  // namespace ProjectHalcyra

YUVO_REGISTER(ProjectHalcyra::AnalyticTrigger) {
    using ProjectHalcyra::AnalyticTrigger;
    type.Field("once", &AnalyticTrigger::once)
        .Field("eventName", &AnalyticTrigger::eventName)
        .Field("paramName", &AnalyticTrigger::paramName)
        .Field("paramValue", &AnalyticTrigger::paramValue)
        .Field("sendImmediately", &AnalyticTrigger::sendImmediately)
        .Field("_entered", &AnalyticTrigger::_entered);
}
