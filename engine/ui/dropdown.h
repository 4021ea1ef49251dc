#pragma once
// A dropdown: a caption (text and image) of the chosen option, and on click
// a list built from its template, one item per option, drawn above
// everything (its own sorting canvas) with a full-screen blocker behind it
// that closes the list when clicked. The template must hold a toggle (the
// item) whose children show an option's text and image.

#include <string>
#include <vector>

#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace engine::ui {

class Dropdown;

// One item of an open list (added to the template's item).
class DropdownItem : public UIBehaviour, public IPointerEnterHandler, public ICancelHandler {
    YUVO_COMPONENT(DropdownItem, UIBehaviour)
public:
    DropdownItem() = default;
    Ref<Text> text;
    Ref<Image> image;
    Ref<Toggle> toggle;
    void OnPointerEnter(PointerEventData& eventData) override;
    void OnCancel(BaseEventData& eventData) override;
};

class Dropdown : public Selectable, public IPointerClickHandler, public ISubmitHandler, public ICancelHandler {
    YUVO_COMPONENT(Dropdown, Selectable)
public:
    struct OptionData {
        YUVO_RECORD(OptionData)
        std::string text;
        std::shared_ptr<Sprite> image;
        OptionData() = default;
        OptionData(std::string t, std::shared_ptr<Sprite> i = nullptr) : text(std::move(t)), image(std::move(i)) {}
    };

    Dropdown() = default;

    RectTransform* templateRect() const { return template_.get(); }
    void SetTemplate(RectTransform* t);
    Text* captionText() const { return captionText_.get(); }
    void SetCaptionText(Text* t);
    Image* captionImage() const { return captionImage_.get(); }
    void SetCaptionImage(Image* i);
    Text* itemText() const { return itemText_.get(); }
    void SetItemText(Text* t);
    Image* itemImage() const { return itemImage_.get(); }
    void SetItemImage(Image* i);

    const std::vector<OptionData>& options() const { return options_; }
    void SetOptions(std::vector<OptionData> o);
    void AddOptions(const std::vector<std::string>& texts);
    void AddOptions(const std::vector<OptionData>& o);
    void ClearOptions();

    int value() const { return value_; }
    // Clamped to the options; raises onValueChanged (argument: the index) when it changes.
    void SetValue(int v);
    void SetValueWithoutNotify(int v);
    void RefreshShownValue();

    void Show();
    void Hide();
    bool IsExpanded() const { return static_cast<bool>(list_); }
    GameObject* listObject() const { return list_.get(); }

    ActionList onValueChanged;

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;
    void OnCancel(BaseEventData& eventData) override;
    void Start() override;
    void OnDisable() override;

private:
    friend class DropdownItem;
    void Set(int v, bool sendCallback);
    bool SetupTemplate();
    void OnSelectItem(Toggle* toggle);
    GameObject* CreateBlocker(Canvas* rootCanvas, int sortingOrder);

    Ref<RectTransform> template_;
    Ref<Text> captionText_;
    Ref<Image> captionImage_;
    Ref<Text> itemText_;
    Ref<Image> itemImage_;
    std::vector<OptionData> options_;
    int value_ = 0;

    Ref<GameObject> list_;
    Ref<GameObject> blocker_;
    std::vector<Ref<DropdownItem>> items_;
    bool validTemplate_ = false;
};

}  // namespace engine::ui
