/*
 * Opens the map module in a fresh project and gives tests short calls for placing elements,
 * pressing keys and reading back the result. SetUp creates the project, selects the module and
 * stores m, save and load, so it must succeed before the helpers are of use. Place is the central
 * path: it clicks a brush, then the tile that TileAt finds, and returns the last element in the
 * matching group of the active room. The helpers read the live scene at each call.
 */
#pragma once
// The Cartographer opened in a new project of the editor scene, with helpers
// that act as the user's clicks and keys do.

#include <cmath>
#include <string>
#include <vector>

#include "editor/cartographer/inspector.h"
#include "editor/cartographer/map_elements.h"
#include "editor/cartographer/map_file.h"
#include "editor/cartographer/module_cartographer.h"
#include "engine/ui/image.h"
#include "tests/editor/tavrel_fixture.h"

namespace cartotest {

using Tavrel::ModuleCartographer;
namespace Carto = Tavrel::Cartographer;
using Tool = ModuleCartographer::ToolType;

class CartographerTest : public tavreltest::TavrelTest {
protected:
    static constexpr const char* kModule = "[TAVREL]/MAIN/ModulesUI/Cartographer";

    void SetUp() override {
        TavrelTest::SetUp();
        CreateProject("Atlas");
        addPanel()->SelectModule("Cartographer");
        m = Get<ModuleCartographer>(kModule);
        ASSERT_TRUE(m);
        save = m->saveModule();
        load = m->loadModule();
        // Stops the test here if a part is missing, before a helper follows a null pointer.
        ASSERT_TRUE(save && load && m->inspector.get() && m->brush.get());
    }

    std::string Folder() const { return ProjectsDir() + "/Atlas/Maps"; }

    engine::Transform* rows() const { return m->roomsUiContent->transform(); }
    engine::Transform* nodes() const { return m->roomsMapContent->transform(); }
    // Keeps the child order, so a comparison covers order as well as content.
    std::vector<std::string> Names(engine::Transform* t) const {
        std::vector<std::string> out;
        for (int i = 0; i < t->childCount(); ++i) out.push_back(t->GetChild(i)->gameObject()->name());
        return out;
    }
    engine::GameObject* Node(const std::string& name) const { return m->RoomNode(name); }
    // The room must exist and have a child at that index.
    engine::GameObject* Group(const std::string& room, int index) const {
        return Node(room)->transform()->GetChild(index)->gameObject();
    }

    std::string LastToast() const {
        engine::Transform* list = hub->notifications->transform();
        if (list->childCount() == 0) return {};
        engine::Transform* t = list->GetChild(list->childCount() - 1)->Find("Back/Text");
        return t ? t->gameObject()->GetComponent<engine::ui::Text>()->text() : std::string();
    }
    // Needs at least one toast: with an empty list the index would be -1.
    engine::Color LastToastColor() const {
        engine::Transform* list = hub->notifications->transform();
        engine::Transform* t = list->GetChild(list->childCount() - 1)->Find("Back/Line");
        return t->gameObject()->GetComponent<engine::ui::Image>()->color();
    }
    // Invokes the button's handlers directly, so no pointer input takes part.
    void Confirm() { hub->confirmPanel->confirmButton->onClick.Invoke(); }

    Carto::ObjectForBrush* BrushButton(const std::string& kind) const {
        return Get<Carto::ObjectForBrush>(std::string(kModule) + "/[EDITOR]/Tools/Brushes/" + kind);
    }
    // A tile of the layer nearest to a point of the canvas (local units).
    Carto::GridTile* TileAt(engine::Vector2 local) const {
        engine::Transform* layer = m->workspaceButtonsContent->transform();
        Carto::GridTile* best = nullptr;
        float bestD = 1e9f;
        for (int i = 0; i < layer->childCount(); ++i) {
            // Adding the layer's own offset brings the tile into the coordinates of the given
            // point, also when the layer has been moved.
            engine::Vector3 p = layer->GetChild(i)->localPosition() + layer->localPosition();
            // The sum of both axis distances: for the point (30, 0), tiles at (0, 0) and (50, 0)
            // score 30 and 20, so the second wins. Of two equal scores the first tile is kept.
            float d = std::fabs(p.x - local.x) + std::fabs(p.y - local.y);
            if (d < bestD) {
                bestD = d;
                best = layer->GetChild(i)->gameObject()->GetComponent<Carto::GridTile>();
            }
        }
        return best;
    }
    // Chooses the brush of that kind and clicks the tile nearest to the point.
    engine::GameObject* Place(const std::string& kind, engine::Vector2 local) {
        // The brush has to be chosen before the tile is clicked, as the click on the tile names no
        // kind.
        BrushButton(kind)->Click();
        TileAt(local)->Click();
        engine::GameObject* room = m->_activeRoomOnMap.get();
        auto* templ = m->ElementTemplate(kind)->GetComponent<Carto::MapElement>();
        // The template's category selects the group. The result is that group's last child, so it
        // is the new element only if the click did add one.
        engine::Transform* group = ModuleCartographer::RoomGroup(room, templ->categoryInMap)->transform();
        return group->GetChild(group->childCount() - 1)->gameObject();
    }
    // The step lets one frame run with the new key state. The key stays down until a call with
    // false.
    void Hold(engine::KeyCode k, bool down) {
        engine::Input::FeedKey(k, down);
        Step();
    }
    // Measures the element's first child, not the element itself.
    static engine::Vector2 PictureSize(engine::GameObject* e) {
        return dynamic_cast<engine::ui::RectTransform*>(e->transform()->GetChild(0))->sizeDelta();
    }
    static void SetPictureWidth(engine::GameObject* e, float w) {
        auto* r = dynamic_cast<engine::ui::RectTransform*>(e->transform()->GetChild(0));
        // Keeps the height, so only the width differs afterwards.
        r->SetSizeDelta({w, r->sizeDelta().y});
    }
    // Inactive children stay in the content but are left out here.
    std::vector<std::string> ShownSections() const {
        std::vector<std::string> out;
        engine::Transform* c = m->inspector->componentsContent->transform();
        for (int i = 0; i < c->childCount(); ++i)
            if (c->GetChild(i)->gameObject()->activeSelf()) out.push_back(c->GetChild(i)->gameObject()->name());
        return out;
    }
    template <class T>
    T* Section(const std::string& name) const {
        // The name must be that of an existing child, since the result of Find is used directly.
        return m->inspector->componentsContent->transform()->Find(name)->gameObject()->GetComponent<T>();
    }

    ModuleCartographer* m = nullptr;
    Carto::SaveModule* save = nullptr;
    Carto::LoadModule* load = nullptr;
};

}  // namespace cartotest
