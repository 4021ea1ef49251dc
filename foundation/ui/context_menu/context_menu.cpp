/*
 * Turns menus described as data into panels of rows and drives them with the pointer.
 * ShowContextMenu clears the holder and has the template panel's CreateMenu copy itself there;
 * CreateMenu fills the copy through CreateMenuButton, one row per item. A row of kind Menu later
 * calls ShowSubMenu on a click or after the hover delay, which adds a panel through the same
 * CreateMenu and then lets RemoveUnusedMenus drop the branches off the new path. Rows report the
 * pointer in the root's mouseOnContextMenu, and the root's Update reads that flag to tell a press
 * outside from one on a row.
 */
#include "foundation/ui/context_menu/context_menu.h"

#include <set>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/ui_factory.h"

YUVO_REGISTER(VRAX::UI::ContextMenu) {
    type.Field("menuBackgroundFrameColor", &ContextMenu::menuBackgroundFrameColor)
        .Field("buttonColor", &ContextMenu::buttonColor)
        .Field("buttonTextColor", &ContextMenu::buttonTextColor)
        .Field("buttonHoverColor", &ContextMenu::buttonHoverColor)
        .Field("generatedRuntimeContent", &ContextMenu::generatedRuntimeContent)
        .Field("menuBaseTemplate", &ContextMenu::menuBaseTemplate)
        .Field("buttonTemplate", &ContextMenu::buttonTemplate)
        .Method("HideContextMenu", &ContextMenu::HideContextMenu);
}

// The content pointer is not registered; CreateMenu assigns it on each new panel.
YUVO_REGISTER(VRAX::UI::ContextMenuParent) {
    type.Field("contextMenu", &ContextMenuParent::contextMenu).Field("ownerMenu", &ContextMenuParent::ownerMenu);
}

// The item, the parent panel and the hover state are left out here: CreateMenuButton and the
// pointer handlers fill them in on each copied row.
YUVO_REGISTER(VRAX::UI::ContextMenuButton) {
    type.Field("contextMenu", &ContextMenuButton::contextMenu)
        .Field("backgroundImage", &ContextMenuButton::backgroundImage)
        .Field("nameText", &ContextMenuButton::nameText)
        .Field("iconImage", &ContextMenuButton::iconImage)
        .Field("hoverHighlight", &ContextMenuButton::hoverHighlight)
        .Field("separator", &ContextMenuButton::separator)
        .Field("arrow", &ContextMenuButton::arrow)
        .Method("ShowSubMenu", &ContextMenuButton::ShowSubMenu);
}

namespace VRAX::UI {

using engine::GameObject;
using engine::Vector2;
using engine::ui::AsRect;
using engine::ui::RectTransform;

// ---- items and contents ----

ContenxtMenuItem ContenxtMenuItem::CreateContextMenuItemTitle(std::string name, bool showSeparator) {
    ContenxtMenuItem item;
    item.itemName = std::move(name);
    item.itemAction = Action::Title;
    item.showBottomSeparator = showSeparator;
    // Interactable keeps the title's text at full opacity; a click on it still does nothing,
    // because OnPointerClick has an empty case for titles.
    item.interactable = true;
    return item;
}

ContenxtMenuItem ContenxtMenuItem::CreateContextMenuItemEvent(std::string name, std::function<void()> clickAction,
                                                              bool canInteractable, bool showSeparator) {
    ContenxtMenuItem item;
    item.itemName = std::move(name);
    item.itemAction = Action::Event;
    // An empty function is allowed: the click then just hides the menu.
    item.clickEvent = std::move(clickAction);
    item.interactable = canInteractable;
    item.showBottomSeparator = showSeparator;
    return item;
}

ContenxtMenuItem ContenxtMenuItem::CreateContextMenuItemMenu(std::string name,
                                                             std::shared_ptr<ContextMenuContent> nextMenu,
                                                             bool canInteractable, bool showSeparator) {
    ContenxtMenuItem item;
    item.itemName = std::move(name);
    item.itemAction = Action::Menu;
    // With a null menu the row still shows its arrow, but ShowSubMenu returns without opening
    // anything.
    item.nextContextMenu = std::move(nextMenu);
    item.interactable = canInteractable;
    item.showBottomSeparator = showSeparator;
    return item;
}

std::shared_ptr<ContextMenuContent> ContextMenuContent::CreateContextMenuContent(float menuWidth) {
    auto c = std::make_shared<ContextMenuContent>();
    c->width = menuWidth;
    return c;
}

std::shared_ptr<ContextMenuContent> ContextMenuContent::CreateContextMenuContent(
    std::shared_ptr<ContenxtMenuItemList> contentItems, float menuWidth) {
    auto c = std::make_shared<ContextMenuContent>();
    // A null list becomes an empty one, because CreateMenu and the Add methods dereference items
    // without a check.
    c->items = contentItems ? std::move(contentItems) : std::make_shared<ContenxtMenuItemList>();
    c->width = menuWidth;
    return c;
}

void ContextMenuContent::AddMenuItemTitle(std::string name, bool showSeparator) {
    items->push_back(ContenxtMenuItem::CreateContextMenuItemTitle(std::move(name), showSeparator));
}

void ContextMenuContent::AddMenuItemEvent(std::string name, std::function<void()> clickAction, bool canInteractable,
                                          bool showSeparator) {
    items->push_back(
        ContenxtMenuItem::CreateContextMenuItemEvent(std::move(name), std::move(clickAction), canInteractable, showSeparator));
}

void ContextMenuContent::AddMenuItemMenu(std::string name, std::shared_ptr<ContextMenuContent> nextMenu,
                                         bool canInteractable, bool showSeparator) {
    items->push_back(
        ContenxtMenuItem::CreateContextMenuItemMenu(std::move(name), std::move(nextMenu), canInteractable, showSeparator));
}

// ---- the root ----

void ContextMenu::ShowContextMenu(Vector2 menuPosition, std::shared_ptr<ContextMenuContent> baseContent) {
    // Everything is checked before the old panels are destroyed, so a refused call leaves an open
    // menu as it was.
    engine::Transform* holder = generatedRuntimeContent.get();
    if (!baseContent || !holder || !menuBaseTemplate || !buttonTemplate) {
        engine::Log::Error("[ContextMenu] " + gameObject()->Path() + ": " +
                           (baseContent ? "the content node or a template is not set" : "no menu to show"));
        return;
    }
    // Destroy takes each panel out of the holder at once.
    while (holder->childCount() > 0) engine::Destroy(holder->GetChild(0)->gameObject());
    // The pointer counts as outside until a row of the new menu reports an entry.
    mouseOnContextMenu = false;
    // The template panel serves only to reach the root. The null owner marks the base, and since
    // the holder was just emptied the base becomes child 0, which RemoveUnusedMenus relies on.
    ContextMenuParent* base = menuBaseTemplate->CreateMenu({0, 0}, std::move(baseContent), nullptr);
    if (!base) return;
    base->gameObject()->SetName("BaseMenu");
    base->rect()->SetAnchoredPosition({0, 0});
    // The root moves, not the panel: the base stays at (0, 0) under the holder and sub-menus are
    // placed relative to it.
    transform()->SetPosition({menuPosition.x, menuPosition.y, 0});
    shownFrame_ = engine::Time::frameCount();
    gameObject()->SetActive(true);
}

void ContextMenu::HideContextMenu() {
    mouseOnContextMenu = false;
    gameObject()->SetActive(false);
}

// Walks the owner links up from currMenu and destroys the panels not met on the way. With base, A
// and B open in a chain, opening C from the base keeps C and the base and removes A and B. A null
// currMenu closes every sub-menu. The lookup in the set also ends the walk if the owner links ever
// form a loop.
void ContextMenu::RemoveUnusedMenus(ContextMenuParent* currMenu) {
    engine::Transform* holder = generatedRuntimeContent.get();
    if (!holder) return;
    std::set<const ContextMenuParent*> kept;
    for (const ContextMenuParent* p = currMenu; p && !kept.count(p); p = p->ownerMenu.get()) kept.insert(p);
    // Collected first and destroyed afterwards, since Destroy takes a panel out of the holder at
    // once and would shift the indices under the loop. Starting at 1 spares the base; a child
    // without a ContextMenuParent goes too.
    std::vector<GameObject*> doomed;
    for (int i = 1; i < holder->childCount(); ++i) {
        GameObject* go = holder->GetChild(i)->gameObject();
        if (!kept.count(go->GetComponent<ContextMenuParent>())) doomed.push_back(go);
    }
    for (GameObject* go : doomed) engine::Destroy(go);
}

// Children are listed in holder order, those without a ContextMenuParent are skipped, and with no
// holder the result is empty.
std::vector<ContextMenuParent*> ContextMenu::OpenMenus() const {
    std::vector<ContextMenuParent*> out;
    if (engine::Transform* holder = generatedRuntimeContent.get())
        for (int i = 0; i < holder->childCount(); ++i)
            if (auto* p = holder->GetChild(i)->gameObject()->GetComponent<ContextMenuParent>()) out.push_back(p);
    return out;
}

void ContextMenu::Update() {
    // The frame that showed the menu may still carry the press that asked for it.
    if (engine::Time::frameCount() == shownFrame_) return;
    // Only rows set the flag, so a press on the thin margin of a panel also counts as outside. A
    // press on a row leaves the menu open here and is left to OnPointerClick.
    const bool pressOutside =
        (engine::Input::GetMouseButtonDown(0) || engine::Input::GetMouseButtonDown(1)) && !mouseOnContextMenu;
    if (pressOutside || engine::Input::GetKeyDown(engine::KeyCode::Escape)) HideContextMenu();
}

ContextMenu* ContextMenu::CreateDefault(engine::Transform* canvas, const std::string& name) {
    using namespace engine::ui;
    // Anchor and pivot both at the top left, so an anchored position is the offset between the two
    // top-left corners, with y negative going down.
    auto topLeft = [](RectTransform* rt) {
        rt->SetAnchors({0, 1}, {0, 1});
        rt->SetPivot({0, 1});
    };
    RectTransform* rootRect = UIFactory::CreateRect(canvas, name, {0, 0});
    rootRect->SetAnchors({0, 0}, {0, 0});
    rootRect->SetPivot({0, 1});
    auto* menu = rootRect->gameObject()->AddComponent<ContextMenu>();

    RectTransform* content = UIFactory::CreateRect(rootRect, "Content", {0, 0});
    topLeft(content);
    content->SetAnchoredPosition({0, 0});
    menu->generatedRuntimeContent = content;

    RectTransform* templates = UIFactory::CreateRect(rootRect, "Templates", {0, 0});
    // The templates stay under an inactive parent, so they neither show nor update; the copies are
    // made under other parents.
    templates->gameObject()->SetActive(false);

    Image* panelImage = UIFactory::CreateImage(templates, "MenuTemplate", {ContextMenuContent::kDefaultWidth, kPanelMargin},
                                               menu->menuBackgroundFrameColor);
    topLeft(panelImage->rectTransform());
    auto* panel = panelImage->gameObject()->AddComponent<ContextMenuParent>();
    // CreateMenu does not set contextMenu on the panel it makes, so each copy depends on this
    // link. Without it the copy could build no rows and open no sub-menus.
    panel->contextMenu = menu;
    menu->menuBaseTemplate = panel;

    Image* rowImage = UIFactory::CreateImage(templates, "ButtonTemplate",
                                             {ContextMenuContent::kDefaultWidth - kPanelMargin, kRowHeight}, menu->buttonColor);
    topLeft(rowImage->rectTransform());
    auto* row = rowImage->gameObject()->AddComponent<ContextMenuButton>();
    // As with the panel, CreateMenuButton leaves contextMenu alone, and the pointer handlers of
    // each copied row need it to reach the root.
    row->contextMenu = menu;
    row->backgroundImage = rowImage;

    Image* highlight = UIFactory::CreateImage(rowImage->rectTransform(), "Highlight", {0, 0}, menu->buttonHoverColor);
    // Stretched over the whole row with no size of its own, so it follows any row width. Raycasts
    // are off here and on the other children, leaving the row's background to receive the pointer.
    highlight->rectTransform()->SetAnchors({0, 0}, {1, 1});
    highlight->SetRaycastTarget(false);
    highlight->gameObject()->SetActive(false);
    row->hoverHighlight = highlight->gameObject();

    Image* icon = UIFactory::CreateImage(rowImage->rectTransform(), "Icon", {20, 20}, engine::Color::white());
    icon->SetRaycastTarget(false);
    icon->gameObject()->SetActive(false);
    row->iconImage = icon;

    Text* label = UIFactory::CreateText(rowImage->rectTransform(), "Text", "", {0, 0});
    label->rectTransform()->SetAnchors({0, 0}, {1, 1});
    // The right inset of 24 is the arrow's 20 plus its 4 from the edge. On a default row of 250
    // the text runs from 10 to 226 and the arrow from 226 to 246.
    label->rectTransform()->SetOffsetMin({10, 0});
    label->rectTransform()->SetOffsetMax({-24, 0});
    label->SetAlignment(engine::TextAnchor::MiddleLeft);
    label->SetColor(menu->buttonTextColor);
    label->SetRaycastTarget(false);
    row->nameText = label;

    Image* line = UIFactory::CreateImage(rowImage->rectTransform(), "Separator", {0, 1}, menu->menuBackgroundFrameColor);
    // Anchored along the bottom edge: full row width, 1 unit high.
    line->rectTransform()->SetAnchors({0, 0}, {1, 0});
    line->rectTransform()->SetPivot({0.5f, 0});
    line->rectTransform()->SetAnchoredPosition({0, 0});
    line->SetRaycastTarget(false);
    line->gameObject()->SetActive(false);
    row->separator = line->gameObject();

    Text* arrow = UIFactory::CreateText(rowImage->rectTransform(), "Arrow", ">", {20, kRowHeight});
    arrow->rectTransform()->SetAnchors({1, 0.5f}, {1, 0.5f});
    arrow->rectTransform()->SetPivot({1, 0.5f});
    arrow->rectTransform()->SetAnchoredPosition({-4, 0});
    arrow->SetAlignment(engine::TextAnchor::MiddleRight);
    arrow->SetColor(menu->buttonTextColor);
    arrow->SetRaycastTarget(false);
    arrow->gameObject()->SetActive(false);
    row->arrow = arrow->gameObject();
    menu->buttonTemplate = row;

    rootRect->gameObject()->SetActive(false);
    return menu;
}

// ---- panels ----

RectTransform* ContextMenuParent::rect() const { return AsRect(transform()); }

// Builds an open panel from the root's template, whichever panel it is called on; this object only
// supplies the link to the root. Gives null when the root, its holder, its template or the content
// is missing, or when the template lacks a needed component.
ContextMenuParent* ContextMenuParent::CreateMenu(Vector2 position, std::shared_ptr<ContextMenuContent> menuContent,
                                                 ContextMenuParent* owner) {
    ContextMenu* menu = contextMenu.get();
    if (!menu || !menu->generatedRuntimeContent || !menu->menuBaseTemplate || !menuContent) return nullptr;
    GameObject* copy = engine::Instantiate(menu->menuBaseTemplate->gameObject(), menu->generatedRuntimeContent.get());
    copy->SetActive(true);
    auto* panel = copy->GetComponent<ContextMenuParent>();
    RectTransform* rt = panel ? panel->rect() : nullptr;
    if (!rt) {
        engine::Log::Error("[ContextMenu] the menu template needs a rect transform and a ContextMenuParent");
        // The unusable copy already sits in the holder, where it would otherwise count as a menu
        // child.
        engine::Destroy(copy);
        return nullptr;
    }
    panel->content = menuContent;
    rt->SetAnchoredPosition(position);
    const ContenxtMenuItemList items = *menuContent->items;  // an action may change the list later
    // Called on the new panel with itself as parent, so the rows land in it. A default width of
    // 254 gives rows of 250.
    for (const ContenxtMenuItem& item : items) panel->CreateMenuButton(item, panel, menuContent->width - ContextMenu::kPanelMargin);
    if (auto* image = copy->GetComponent<engine::ui::Image>()) image->SetColor(menu->menuBackgroundFrameColor);
    // Sized after the rows exist, from the child count: three rows give 30 x 3 + 4 = 94, an empty
    // menu 4. Any child the template brings along counts as a row as well.
    rt->SetSizeDelta({menuContent->width,
                      ContextMenu::kRowHeight * static_cast<float>(copy->transform()->childCount()) + ContextMenu::kPanelMargin});
    // RemoveUnusedMenus follows this link, so it must be set before ShowSubMenu calls that.
    panel->ownerMenu = owner;
    return panel;
}

ContextMenuButton* ContextMenuParent::CreateMenuButton(const ContenxtMenuItem& item, ContextMenuParent* parent,
                                                       float buttonWidth) {
    ContextMenu* menu = contextMenu.get();
    if (!menu || !menu->buttonTemplate || !parent) return nullptr;
    // Read before the copy is added; afterwards the count would include the new row and push it
    // one place down.
    const int index = parent->transform()->childCount();
    GameObject* copy = engine::Instantiate(menu->buttonTemplate->gameObject(), parent->transform());
    copy->SetName(item.itemName);
    copy->SetActive(true);
    auto* row = copy->GetComponent<ContextMenuButton>();
    RectTransform* rt = AsRect(copy->transform());
    if (!row || !rt) {
        engine::Log::Error("[ContextMenu] the row template needs a rect transform and a ContextMenuButton");
        engine::Destroy(copy);
        return nullptr;
    }
    // Rows stack from the panel's top-left corner inside its margin.
    rt->SetAnchors({0, 1}, {0, 1});
    rt->SetPivot({0, 1});
    rt->SetSizeDelta({buttonWidth, ContextMenu::kRowHeight});
    // Half the margin on each side: row 0 sits at (2, -2) and row 2 at (2, -62).
    rt->SetAnchoredPosition({ContextMenu::kPanelMargin / 2, -ContextMenu::kPanelMargin / 2 - ContextMenu::kRowHeight * index});

    if (auto* bg = row->backgroundImage.get()) bg->SetColor(menu->buttonColor);
    if (GameObject* hl = row->hoverHighlight.get()) {
        if (auto* image = hl->GetComponent<engine::ui::Image>()) image->SetColor(menu->buttonHoverColor);
        hl->SetActive(false);
    }
    if (auto* label = row->nameText.get()) {
        // A copy of the colour, so fading a disabled row does not change the menu's own setting.
        engine::Color c = menu->buttonTextColor;
        if (!item.interactable) c.a = 0.5f;
        label->SetColor(c);
        label->SetText(item.itemName);
        label->SetFontStyle(item.itemAction == ContenxtMenuItem::Action::Title ? engine::FontStyle::Bold
                                                                               : engine::FontStyle::Normal);
    }
    // The row keeps its own copy of the item, so later edits to the content's list do not reach
    // rows already built.
    row->currContextMenuItem = item;
    row->interactable = item.interactable;
    row->parentMenu = parent;
    if (GameObject* s = row->separator.get()) s->SetActive(item.showBottomSeparator);
    if (GameObject* a = row->arrow.get()) a->SetActive(item.itemAction == ContenxtMenuItem::Action::Menu);
    return row;
}

// ---- rows ----

void ContextMenuButton::OnPointerEnter(engine::ui::PointerEventData&) {
    // Titles get no highlight but still set the flag below, so pressing one does not close the
    // menu.
    if (currContextMenuItem.itemAction != ContenxtMenuItem::Action::Title)
        if (GameObject* hl = hoverHighlight.get()) hl->SetActive(true);
    if (ContextMenu* menu = contextMenu.get()) menu->mouseOnContextMenu = true;
    timeToAutoShowSubMenu = 0;
    // The two flags part ways once the delay has run: mouseEnter arms the hover timer and is
    // cleared when it fires, while pointerInside_ stays true until the pointer leaves or the row
    // is disabled.
    mouseEnter = true;
    pointerInside_ = true;
    enterFrame_ = engine::Time::frameCount();
}

void ContextMenuButton::OnPointerExit(engine::ui::PointerEventData&) {
    if (GameObject* hl = hoverHighlight.get()) hl->SetActive(false);
    // Moving on to another row sets the flag again through that row's OnPointerEnter.
    if (ContextMenu* menu = contextMenu.get()) menu->mouseOnContextMenu = false;
    mouseEnter = false;
    pointerInside_ = false;
}

void ContextMenuButton::OnPointerClick(engine::ui::PointerEventData&) {
    // A disabled row swallows the click: the menu stays open and nothing runs.
    if (!interactable) return;
    switch (currContextMenuItem.itemAction) {
        case ContenxtMenuItem::Action::Event: {
            // Hidden first, so that an action that shows a menu shows it.
            std::function<void()> action = currContextMenuItem.clickEvent;
            if (ContextMenu* menu = contextMenu.get()) menu->HideContextMenu();
            // Run from the local copy, because an action that shows another menu destroys this row
            // and the item stored in it.
            if (action) action();
            break;
        }
        case ContenxtMenuItem::Action::Menu: ShowSubMenu(); break;
        case ContenxtMenuItem::Action::Title: break;
    }
}

void ContextMenuButton::Update() {
    if (!mouseEnter || currContextMenuItem.itemAction != ContenxtMenuItem::Action::Menu || nextSubMenu) return;
    // The time of the frame the pointer entered in is not counted.
    if (engine::Time::frameCount() == enterFrame_) return;
    // Unscaled time, so a paused or slowed game does not hold the menu back. With frames of 0.1 s
    // the sum goes 0.1, 0.2, 0.3 and the sub-menu opens on the third counted frame.
    timeToAutoShowSubMenu += engine::Time::unscaledDeltaTime();
    if (timeToAutoShowSubMenu >= ContextMenu::kAutoShowSubMenuDelay) {
        ShowSubMenu();
        // Disarmed even if nothing opened, so a row without a usable sub-menu does not try again
        // each frame; the next attempt needs a new entry.
        mouseEnter = false;
    }
}

void ContextMenuButton::OnDisable() {
    if (GameObject* hl = hoverHighlight.get()) hl->SetActive(false);
    // A row that goes away under the pointer gets no exit: it leaves the menu's flag clear.
    if (pointerInside_) {
        // Only the row that holds the pointer may clear the flag. When RemoveUnusedMenus destroys
        // another branch, its rows are disabled too, and they must not wipe out what the row under
        // the pointer has set.
        if (ContextMenu* menu = contextMenu.get()) menu->mouseOnContextMenu = false;
        pointerInside_ = false;
        mouseEnter = false;
    }
}

void ContextMenuButton::ShowSubMenu() {
    ContextMenuParent* parent = parentMenu.get();
    ContextMenu* menu = contextMenu.get();
    if (!parent || !menu || !currContextMenuItem.nextContextMenu) return;
    // Panels are siblings under the holder, so the parent's anchored position can serve directly
    // as the base for the new one.
    const Vector2 at = parent->rect()->anchoredPosition();
    RectTransform* own = AsRect(transform());
    const float rowWidth = own ? own->rect().width : 0;
    // Right of the row and level with it. From a default base at (0, 0), row 2 gives (250, -60);
    // the new panel's first row lies 2 lower, at -62, exactly beside the row that opened it.
    const Vector2 position{at.x + rowWidth,
                           at.y - ContextMenu::kRowHeight * static_cast<float>(transform()->GetSiblingIndex())};
    ContextMenuParent* sub = parent->CreateMenu(position, currContextMenuItem.nextContextMenu, parent);
    nextSubMenu = sub;
    // Runs after the new panel exists, because the path to keep starts there. Clicking a row whose
    // sub-menu is already open builds a second panel, and this call removes the first. If creation
    // failed, the open branches stay.
    if (sub) menu->RemoveUnusedMenus(sub);
}

}  // namespace VRAX::UI
