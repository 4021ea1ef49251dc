#pragma once
// The description a component gives of its own generic editor page: a title,
// the component it edits and one row per editable value. The level editor's
// custom page shows a row for each value whose type has a row template in its
// table and writes edits straight into the component's registered field of
// that name (the type registry is how a component exposes its fields).

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/value.h"

namespace Tavrel::LevelDesigner {

struct InspectorCustomPropertyField {
    std::string title;       // the row's label
    std::string fieldName;   // the registered field the row edits
    engine::Value fieldObject;  // its value when the description was made
    std::function<void()> changeParamAction;  // none unless given

    // The run-time type name of the value, which selects the row kind:
    // "Boolean", "String", "Int32", "Single" (others: "Vector3", "Color", ...).
    std::string FieldTypeName() const { return engine::ValueKindName(fieldObject.kind()); }
};

class TavrelComponentCustomInspector {
public:
    std::string componentTitle;
    engine::Ref<engine::Component> editComponent;
    std::vector<InspectorCustomPropertyField> fields;  // in the order added

    static TavrelComponentCustomInspector Create(std::string title, engine::Component* component);

    void AddPropertyField(std::string targetTitle, std::string targetFieldName, engine::Value targetObject);
    void AddPropertyField(std::string targetTitle, std::string targetFieldName, engine::Value targetObject,
                          std::function<void()> targetChangeParamAction);

    // Writes a value into the edited component's registered field of that
    // name. Nothing changes, and the answer is false, when the component is
    // gone, has no such field, or the value's type is not the field's.
    bool WriteField(std::string_view fieldName, const engine::Value& value) const;
    // A row's edit: writes into the row's field; after a Boolean row has
    // written, the row's change action runs when it has one.
    bool WritePropertyField(const InspectorCustomPropertyField& field, const engine::Value& value) const;
};

// A component that describes its own page; asked anew each time the page opens.
class ITavrelCustomInspector {
public:
    virtual ~ITavrelCustomInspector() = default;
    virtual TavrelComponentCustomInspector GenerateTavrelCustomInspector() = 0;
};

// One entry of the custom page's table of row templates (editor scene data).
class TavrelComponentCustomInspectorComponentField {
    YUVO_RECORD(TavrelComponentCustomInspectorComponentField)
public:
    std::string type;  // "Boolean", "String", "Int32" or "Single"
    engine::Ref<engine::GameObject> fieldPref;  // the row template for that type
};

// A row the page shows: a described value and the first table entry of its type.
struct CustomInspectorRow {
    const InspectorCustomPropertyField* field;
    const TavrelComponentCustomInspectorComponentField* rowTemplate;
};

// The rows of a description, in its order; values of a type without a row
// template are left out.
std::vector<CustomInspectorRow> CustomInspectorRows(
    const TavrelComponentCustomInspector& description,
    const std::vector<TavrelComponentCustomInspectorComponentField>& availableFields);

}  // namespace Tavrel::LevelDesigner
