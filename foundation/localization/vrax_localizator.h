#pragma once
// The localizer: every user-facing text is looked up here by id or key in
// the current language, with the default language as fallback. A scene
// component (object "VRAX-Localizator"), one per app, reached through
// Instance(). It picks the language on first run from the device, keeps it
// in the stored preference "Language", switches it at run time (directly or
// through the language switcher panel) and refreshes the localized labels
// and textures of the loaded scenes.

#include <array>
#include <functional>
#include <set>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/single_instance.h"
#include "foundation/localization/language.h"
#include "foundation/localization/language_switcher.h"
#include "foundation/localization/vrax_localizator_bd.h"

namespace VRAX {

class VRAXLocalizator : public engine::Behaviour, public engine::SingleInstance<VRAXLocalizator> {
    YUVO_COMPONENT(VRAXLocalizator, engine::Behaviour)
public:
    using Language = VRAXLanguage;
    static constexpr const char* kObjectName = "VRAX-Localizator";

    // The registered localizer; logs the warning "[VRAXLocalizator] error!"
    // and gives none when there is none.
    static VRAXLocalizator* Instance();
    // Without the warning.
    static VRAXLocalizator* InstanceOrNull();

    // Lookups of the registered localizer. With none registered: the id
    // lookup gives "", the key lookup the key.
    static std::string GetText(int targetKey);
    static std::string GetText(const std::string& targetKey);
    static std::string GetText(const char* targetKey) { return GetText(std::string(targetKey)); }

    Language defaultLanguage = Language::English;
    engine::Ref<VRAXLocalizatorBD> bd;  // none: the table on this object
    bool Russian = true;
    bool English = true;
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
    std::string prefName = "Language";
    Language currLanguage = Language::English;
    // Gets the current language's display name after a choice in the switcher.
    engine::Ref<engine::Component> targetLanguageTextForReplace;

    // First run: choose the language (after every object of the scene exists).
    void Start() override;

    // By id: the first record with the id, its text in the current language,
    // else in the default language (possibly empty). No record: "".
    std::string GetLocalizationText(int targetKey);
    // By key (exact): as by id, but a missing record or an empty result gives the key.
    std::string GetLocalizationText(const std::string& targetKey);
    // Key lookup plus texts put before / after when not empty. A missing
    // record gives the key with the added texts.
    std::string GetLocalizationTextWithAddText(const std::string& targetKey, const std::string& textAfter);
    std::string GetLocalizationTextWithAddText(const std::string& targetKey, const std::string& textBefore,
                                               const std::string& textAfter);
    // The record's text in the default language, empty or not.
    std::string GetDefaultLanguageText(const VRAXLocalizatorBDitem& bdKey) const;

    // Stores the language's name, makes it current and refreshes the
    // localized labels, then textures, on active objects.
    void SetGameLanguage(Language targetLanguage);
    // Display name of the current language ("ENGLISH" for a value out of range).
    std::string GetCurrentLanguageName() const;

    void ShowLanguageSwitcher(engine::Component* targetLanguageTextForReplace);
    void HideLanguageSwitcher();
    void LanguageSwitcherSelectLanguage(const std::string& language);
    VRAXLanguageSwitcher& LanguageSwitcher() { return switcher_; }

    std::array<bool, kLanguageCount> EnabledLanguages() const;
    void SetLanguageEnabled(Language language, bool enabled);

    // Where the first run reads the device's locale; none: the environment.
    static std::function<std::string()> deviceLocaleSource;

private:
    const VRAXLocalizatorBDitem* FindById(int id);
    const VRAXLocalizatorBDitem* FindByKey(const std::string& key);
    const std::vector<VRAXLocalizatorBDitem>* Table();
    bool* EnableFlag(Language language);
    void ShowLanguageSwitcherByName(engine::Object* label);

    VRAXLanguageSwitcher switcher_{*this};
    std::set<int> reportedMissingIds_;
};

}  // namespace VRAX
