#pragma once
// A cascading pop-up menu for mouse-driven screens. A caller describes a menu
// as data (a ContextMenuContent of rows: bold titles, commands, entries that
// open sub-menus) and asks the ContextMenu to show it at a screen position.
// The widget builds one panel per open menu from its menu template and one
// row per item from its row template, opens sub-menus to the right on click
// or after the pointer rests 0.25 s on their row, closes branches that are
// no longer on the open path, and hides on a click outside its rows or on
// Escape.
//
// Sizes in the panel's units: a row is 30 high and width - 4 wide; a panel is
// width wide and 30 x rows + 4 high. Panels are placed by their top-left
// corner under generatedRuntimeContent, the base menu at (0, 0).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace VRAX::UI {

class ContextMenuContent;
class ContextMenu;
class ContextMenuParent;
class ContextMenuButton;

// One row.
class ContenxtMenuItem {
public:
    enum class Action { Title = 0, Event = 1, Menu = 2 };

    std::string itemName;
    std::shared_ptr<engine::ui::Sprite> itemIcon;  // not shown
    Action itemAction = Action::Menu;
    bool showBottomSeparator = false;
    bool interactable = true;
    std::shared_ptr<ContextMenuContent> nextContextMenu;
    std::function<void()> clickEvent;

    static ContenxtMenuItem CreateContextMenuItemTitle(std::string name, bool showSeparator);
    static ContenxtMenuItem CreateContextMenuItemEvent(std::string name, std::function<void()> clickAction,
                                                       bool canInteractable, bool showSeparator);
    static ContenxtMenuItem CreateContextMenuItemMenu(std::string name, std::shared_ptr<ContextMenuContent> nextMenu,
                                                      bool canInteractable, bool showSeparator);
};

using ContenxtMenuItemList = std::vector<ContenxtMenuItem>;

// One menu: its rows, in order, and its width. Contents are the caller's; a
// shown menu refers to them.
class ContextMenuContent {
public:
    static constexpr float kDefaultWidth = 254;

    std::shared_ptr<ContenxtMenuItemList> items = std::make_shared<ContenxtMenuItemList>();
    float width = kDefaultWidth;

    static std::shared_ptr<ContextMenuContent> CreateContextMenuContent(float menuWidth = kDefaultWidth);
    // Over that very list (not a copy).
    static std::shared_ptr<ContextMenuContent> CreateContextMenuContent(std::shared_ptr<ContenxtMenuItemList> contentItems,
                                                                        float menuWidth = kDefaultWidth);

    void AddMenuItemTitle(std::string name, bool showSeparator = false);
    void AddMenuItemEvent(std::string name, std::function<void()> clickAction, bool canInteractable = true,
                          bool showSeparator = false);
    void AddMenuItemMenu(std::string name, std::shared_ptr<ContextMenuContent> nextMenu, bool canInteractable = true,
                         bool showSeparator = false);
};

// The menu root: active only while a menu is shown.
class ContextMenu : public engine::Behaviour {
    YUVO_COMPONENT(ContextMenu, engine::Behaviour)
public:
    static constexpr float kRowHeight = 30;
    static constexpr float kPanelMargin = 4;
    static constexpr float kAutoShowSubMenuDelay = 0.25f;

    engine::Color menuBackgroundFrameColor{0.25f, 0.25f, 0.27f, 1};
    engine::Color buttonColor{0.16f, 0.16f, 0.18f, 1};
    engine::Color buttonTextColor{0.9f, 0.9f, 0.9f, 1};
    engine::Color buttonHoverColor{0.3f, 0.45f, 0.7f, 1};
    engine::Ref<engine::Transform> generatedRuntimeContent;
    engine::Ref<ContextMenuParent> menuBaseTemplate;
    engine::Ref<ContextMenuButton> buttonTemplate;
    bool mouseOnContextMenu = false;

    // Replaces whatever menu is open by the base menu of baseContent at that
    // screen position (pixels, origin lower left) and shows the root.
    void ShowContextMenu(engine::Vector2 menuPosition, std::shared_ptr<ContextMenuContent> baseContent);
    // Hides the root; the panels stay until the next show.
    void HideContextMenu();
    // Keeps currMenu and its chain of owners; every other panel but the base goes.
    void RemoveUnusedMenus(ContextMenuParent* currMenu);
    // The open panels, the base menu first.
    std::vector<ContextMenuParent*> OpenMenus() const;

    void Update() override;

    // A root with plain templates under a canvas (inactive until shown): the
    // editor's menu, and a complete one for tests and tools.
    static ContextMenu* CreateDefault(engine::Transform* canvas, const std::string& name = "ContextMenu");

private:
    long long shownFrame_ = -1;
};

// On each menu panel.
class ContextMenuParent : public engine::Behaviour {
    YUVO_COMPONENT(ContextMenuParent, engine::Behaviour)
public:
    engine::Ref<ContextMenu> contextMenu;
    engine::Ref<ContextMenuParent> ownerMenu;  // none for the base menu
    std::shared_ptr<ContextMenuContent> content;

    // A copy of the menu template under the root's content, its rows built.
    ContextMenuParent* CreateMenu(engine::Vector2 position, std::shared_ptr<ContextMenuContent> content,
                                  ContextMenuParent* owner);
    // A copy of the row template as the next row of parent, buttonWidth x 30.
    ContextMenuButton* CreateMenuButton(const ContenxtMenuItem& item, ContextMenuParent* parent,
                                              float buttonWidth);
    engine::ui::RectTransform* rect() const;
};

// On each row.
class ContextMenuButton : public engine::Behaviour,
                          public engine::ui::IPointerEnterHandler,
                          public engine::ui::IPointerExitHandler,
                          public engine::ui::IPointerClickHandler {
    YUVO_COMPONENT(ContextMenuButton, engine::Behaviour)
public:
    bool interactable = true;
    engine::Ref<ContextMenu> contextMenu;
    engine::Ref<engine::ui::Image> backgroundImage;
    engine::Ref<engine::ui::Text> nameText;
    engine::Ref<engine::ui::Image> iconImage;  // not used
    engine::Ref<engine::GameObject> hoverHighlight;
    engine::Ref<engine::GameObject> separator;
    engine::Ref<engine::GameObject> arrow;
    ContenxtMenuItem currContextMenuItem;
    engine::Ref<ContextMenuParent> parentMenu;
    engine::Ref<ContextMenuParent> nextSubMenu;
    bool mouseEnter = false;
    float timeToAutoShowSubMenu = 0;

    void ShowSubMenu();

    void OnPointerEnter(engine::ui::PointerEventData& eventData) override;
    void OnPointerExit(engine::ui::PointerEventData& eventData) override;
    void OnPointerClick(engine::ui::PointerEventData& eventData) override;
    void Update() override;
    void OnDisable() override;

private:
    bool pointerInside_ = false;
    long long enterFrame_ = -1;  // the frame of the pointer's entry: its time is not counted
};

}  // namespace VRAX::UI
