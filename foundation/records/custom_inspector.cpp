/*
 * Describes a component's editable values, pairs each with a row template by type name, and writes
 * edits back through the type registry. A description starts in Create and grows through
 * AddPropertyField; CustomInspectorRows then matches its fields to templates, and
 * WritePropertyField passes an edit on to WriteField. The rows hold pointers into the description
 * and the template table, so both must outlive them and stay unchanged.
 */
#include "foundation/records/custom_inspector.h"

namespace Tavrel::LevelDesigner {

TavrelComponentCustomInspector TavrelComponentCustomInspector::Create(std::string title,
                                                                      engine::Component* component) {
    TavrelComponentCustomInspector d;
    d.componentTitle = std::move(title);
    d.editComponent = component;
    return d;
}

void TavrelComponentCustomInspector::AddPropertyField(std::string targetTitle, std::string targetFieldName,
                                                      engine::Value targetObject) {
    // The nullptr becomes an empty std::function, which WritePropertyField tests before calling.
    AddPropertyField(std::move(targetTitle), std::move(targetFieldName), std::move(targetObject), nullptr);
}

void TavrelComponentCustomInspector::AddPropertyField(std::string targetTitle, std::string targetFieldName,
                                                      engine::Value targetObject,
                                                      std::function<void()> targetChangeParamAction) {
    fields.push_back({std::move(targetTitle), std::move(targetFieldName), std::move(targetObject),
                      std::move(targetChangeParamAction)});
}

bool TavrelComponentCustomInspector::WriteField(std::string_view fieldName, const engine::Value& value) const {
    engine::Component* c = editComponent.get();
    if (!c) return false;
    const engine::FieldInfo* f = c->GetType().FindField(fieldName);
    // Type names must be equal, with no conversion: an Int32 value is refused for a Single field.
    if (!f || f->typeName != engine::ValueKindName(value.kind())) return false;
    try {
        f->set(c, value);
    } catch (const engine::ValueError&) {
        // Only a ValueError from the setter becomes false; other exceptions reach the caller.
        return false;
    }
    return true;
}

bool TavrelComponentCustomInspector::WritePropertyField(const InspectorCustomPropertyField& field,
                                                        const engine::Value& value) const {
    if (!WriteField(field.fieldName, value)) return false;
    // Runs after the write, so the action can read the new value from the component;
    // field.fieldObject keeps the old one.
    if (value.kind() == engine::ValueKind::Bool && field.changeParamAction) field.changeParamAction();
    return true;
}

std::vector<CustomInspectorRow> CustomInspectorRows(
    const TavrelComponentCustomInspector& description,
    const std::vector<TavrelComponentCustomInspectorComponentField>& availableFields) {
    std::vector<CustomInspectorRow> rows;
    // With fields Boolean, Color, String and templates for String and Boolean, two rows result:
    // Boolean, then String.
    for (const InspectorCustomPropertyField& field : description.fields) {
        const std::string type = field.FieldTypeName();
        for (const auto& entry : availableFields) {
            if (entry.type != type) continue;
            rows.push_back({&field, &entry});
            break;
        }
    }
    return rows;
}

}  // namespace Tavrel::LevelDesigner

YUVO_REGISTER_RECORD(Tavrel::LevelDesigner::TavrelComponentCustomInspectorComponentField) {
    using Tavrel::LevelDesigner::TavrelComponentCustomInspectorComponentField;
    type.Field("type", &TavrelComponentCustomInspectorComponentField::type)
        .Field("fieldPref", &TavrelComponentCustomInspectorComponentField::fieldPref);
}
