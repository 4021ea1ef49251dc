// The UI's commands of automation scripts: `click PATH` presses and releases
// the mouse at the centre of a UI object (failing when something else lies on
// top there), `expect_text PATH TEXT` compares the text it shows.

#include "engine/core/automation.h"
#include "engine/input/input.h"
#include "engine/ui/input_field.h"
#include "engine/ui/ui_system.h"

namespace engine::ui {

namespace {

using S = Automation::Status;
using C = Automation::Context;

// Resolves a path by its root name first: "Menu/Panel/Play" looks for a root called "Menu", then
// for "Panel/Play" below it. A root of the right name that lacks the rest does not end the search,
// so a second root with the same name still gets its turn.
GameObject* FindByPath(const std::string& path) {
    auto slash = path.find('/');
    std::string first = path.substr(0, slash);
    for (GameObject* g : AllGameObjects(true)) {
        if (g->transform()->parent() || g->name() != first) continue;
        if (slash == std::string::npos) return g;
        if (Transform* t = g->transform()->Find(path.substr(slash + 1))) return t->gameObject();
    }
    return GameObject::FindIncludingInactive(path);
}

// Runs over at least two calls: the first presses and returns Wait, a later one, with
// framesInCommand above zero, releases. The release does not look the object up again, so a press
// that destroys it cannot leave the button held down.
S Click(C& c) {
    if (c.args.size() != 1) {
        c.error = "click needs PATH";
        return S::Fail;
    }
    if (c.framesInCommand > 0) {
        Input::FeedMouseButton(0, false);
        return S::Done;
    }
    GameObject* go = FindByPath(c.args[0]);
    if (!go) {
        c.error = "no object " + c.args[0];
        return S::Fail;
    }
    const RectTransform* rt = AsRect(go->transform());
    if (!rt || !go->activeInHierarchy()) {
        c.error = c.args[0] + " is not an active UI object";
        return S::Fail;
    }
    UISystem& ui = UISystem::Get();
    // Must come before the rect is read and the ray is cast, so both work on the updated UI.
    ui.Update();
    Vector2 at = RectTransformUtility::ScreenRect(rt).center();
    std::vector<RaycastResult> hits;
    ui.RaycastAll(at, hits);
    GameObject* top = hits.empty() ? nullptr : hits.front().gameObject.get();
    // A hit on a descendant counts too, as a control may be covered by its own label or handle.
    if (!top || !top->transform()->IsChildOf(go->transform())) {
        c.error = c.args[0] + (top ? " is covered by " + top->Path() : std::string(" takes no pointer hits"));
        return S::Fail;
    }
    Input::FeedMousePosition(at);
    Input::FeedMouseButton(0, true);
    return S::Wait;
}

S ExpectText(C& c) {
    if (c.args.size() != 2) {
        c.error = "expect_text needs PATH TEXT";
        return S::Fail;
    }
    GameObject* go = FindByPath(c.args[0]);
    if (!go) {
        c.error = "no object " + c.args[0];
        return S::Fail;
    }
    std::string shown;
    // Asked before the child search because an input field's placeholder is also a Text child, and
    // would otherwise be compared instead of the field's content.
    if (auto* field = go->GetComponent<InputField>())
        shown = field->text();
    else if (auto* text = go->GetComponent<Text>())
        shown = text->text();
    else if (auto* child = go->GetComponentInChildren<Text>(true))
        shown = child->text();
    else {
        c.error = c.args[0] + " shows no text";
        return S::Fail;
    }
    if (shown != c.args[1]) {
        c.error = "text of " + c.args[0] + " is \"" + shown + "\", expected \"" + c.args[1] + "\"";
        return S::Fail;
    }
    return S::Done;
}

// Exists for its initialiser, which registers both commands during static initialisation.
const bool registered = [] {
    Automation::RegisterCommand("click", Click);
    Automation::RegisterCommand("expect_text", ExpectText);
    return true;
}();

}  // namespace

}  // namespace engine::ui
