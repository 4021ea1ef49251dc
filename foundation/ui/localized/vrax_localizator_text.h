#pragma once
// Localized UI components: a label and a dropdown that translate themselves
// shortly after they are enabled when the language changed since their last
// translation, and whenever the localizer switches language. Each keeps the
// language it last translated to; it starts as none, so the first refresh
// always translates (in Russian too).

#include <optional>
#include <string>
#include <vector>

#include "engine/core/routine.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/text.h"
#include "foundation/localization/vrax_localizator.h"
#include "foundation/localization/vrax_localized_behaviour.h"

namespace VRAX {

// The registered localizer, else the component on the object "VRAX-Localizator"; none without either.
VRAXLocalizator* FindLocalizator();

// On a UI label: its text from the table by id or key (a key-type label is
// authored with its key as its text), or from fourteen texts of its own; then
// capitals, prefix, suffix and one replacement as set.
class VRAXLocalizatorText : public VRAXLocalizedBehaviour {
    YUVO_COMPONENT(VRAXLocalizatorText, VRAXLocalizedBehaviour)
public:
    enum class BDType { ID = 0, Key = 1 };
    static constexpr float kTranslateDelay = 0.001f;

    std::string rusText;
    std::string engText;
    std::string gerText;
    std::string freText;
    std::string spaText;
    std::string porText;
    std::string turText;
    std::string itaText;
    std::string araText;
    std::string indText;
    std::string zhoText;
    std::string zhoTradText;
    std::string korText;
    std::string jpnText;
    bool GetFromBD = true;
    BDType bDType = BDType::ID;
    int bdID = 0;
    bool alreadyAraFixed = false;  // not read at run time
    bool autoUpdateText = true;
    bool UpperText = false;
    std::string addBeforeTranslate;
    std::string addAfterTranslate;
    std::string textForAutoCorrect;
    std::string valueForAutoCorrect;

    engine::Ref<VRAXLocalizator> localizator;
    std::string key;
    engine::Ref<engine::ui::Text> text;
    std::optional<VRAXLanguage> lastTranslatedLanguage;
    bool initialized = false;

    void Initialize();
    void UpdateText();
    void GetActualLanguageText() { UpdateText(); }
    // The own text of the localizer's default language (empty or not).
    std::string GetDefaultLanguageText() const;
    // The own text of a language; English for a value outside the fourteen.
    const std::string& OwnText(VRAXLanguage language) const;

    void RefreshLocalization() override { UpdateText(); }
    void Start() override;
    void OnEnable() override;

private:
    engine::Routine TranslateWhenEnabled();
};

// On a UI dropdown: option i shows the table's text of bdIDs[i], the caption
// the text of the selected option's id. Options beyond the ids keep their text.
class VRAXLocalizatorDropdown : public VRAXLocalizedBehaviour {
    YUVO_COMPONENT(VRAXLocalizatorDropdown, VRAXLocalizedBehaviour)
public:
    bool useDelayForTranslate = false;
    std::vector<int> bdIDs;

    engine::Ref<VRAXLocalizator> localizator;
    std::vector<std::string> keys;
    engine::Ref<engine::ui::Dropdown> dropdown;
    std::optional<VRAXLanguage> lastTranslatedLanguage;
    bool initialized = false;

    void Initialize();
    void UpdateText();
    // Translates when the language changed since the last time: at once, or
    // after a short game-time delay with useDelayForTranslate.
    void GetActualLanguageText();

    void RefreshLocalization() override { UpdateText(); }
    void Start() override;
    void OnEnable() override;

private:
    engine::Routine TranslateWhenEnabled();
    engine::Routine DelayedUpdate();
};

// A panel shown once per install to players of the flagged languages.
class VRAXLocalizatorLanguageWarningPanel : public engine::Behaviour {
    YUVO_COMPONENT(VRAXLocalizatorLanguageWarningPanel, engine::Behaviour)
public:
    static constexpr const char* kPrefName = "vrax_language_warning";

    bool Russian = false;
    bool English = false;
    bool German = false;
    bool French = false;
    bool Spanish = false;
    bool Portuguese = false;
    bool Turkish = false;
    bool Italian = false;
    bool Arabic = false;
    bool Indonesian = false;
    bool ChineseSimplified = false;
    bool ChineseTraditional = false;
    bool Korean = false;
    bool Japanese = false;

    // Whether players of this language see the warning (a value outside the fourteen does).
    bool IsFlagged(VRAXLanguage language) const;
    void ShowPanel();
};

}  // namespace VRAX
