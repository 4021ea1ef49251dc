/*
 * Resolves text ids and keys to strings in the current language and manages which language that
 * is. Start sets the current language from the stored preference or, when that is empty, from the
 * device locale; later changes go through SetGameLanguage, which also refreshes what is on screen.
 * Lookups scan the text table and fall back to the default language when the current one has no
 * text. The switcher panel is driven through a member object that calls back into this component
 * for the flags, the switch and the display name.
 */
#include "foundation/localization/vrax_localizator.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "foundation/localization/preferences.h"
#include "foundation/localization/vrax_localized_behaviour.h"

namespace VRAX {

// The strings are the names by which fields and methods are found at run time.
// "ShowLanguageSwitcher" is bound to the variant that takes a plain object, not to the public
// method of that name, which takes a component.
YUVO_REGISTER(VRAXLocalizator) {
    type.Field("defaultLanguage", &VRAXLocalizator::defaultLanguage)
        .Field("bd", &VRAXLocalizator::bd)
        .Field("Russian", &VRAXLocalizator::Russian)
        .Field("English", &VRAXLocalizator::English)
        .Field("German", &VRAXLocalizator::German)
        .Field("French", &VRAXLocalizator::French)
        .Field("Spanish", &VRAXLocalizator::Spanish)
        .Field("Portuguese", &VRAXLocalizator::Portuguese)
        .Field("Turkish", &VRAXLocalizator::Turkish)
        .Field("Italian", &VRAXLocalizator::Italian)
        .Field("Arabic", &VRAXLocalizator::Arabic)
        .Field("Indonesian", &VRAXLocalizator::Indonesian)
        .Field("ChineseSimplified", &VRAXLocalizator::ChineseSimplified)
        .Field("ChineseTraditional", &VRAXLocalizator::ChineseTraditional)
        .Field("Korean", &VRAXLocalizator::Korean)
        .Field("Japanese", &VRAXLocalizator::Japanese)
        .Field("prefName", &VRAXLocalizator::prefName)
        .Field("currLanguage", &VRAXLocalizator::currLanguage)
        .Field("targetLanguageTextForReplace", &VRAXLocalizator::targetLanguageTextForReplace)
        .Method("HideLanguageSwitcher", &VRAXLocalizator::HideLanguageSwitcher)
        .Method("LanguageSwitcherSelectLanguage", &VRAXLocalizator::LanguageSwitcherSelectLanguage)
        .Method("ShowLanguageSwitcher", &VRAXLocalizator::ShowLanguageSwitcherByName);
}

std::function<std::string()> VRAXLocalizator::deviceLocaleSource;

VRAXLocalizator* VRAXLocalizator::InstanceOrNull() { return SingleInstance::Instance(); }

VRAXLocalizator* VRAXLocalizator::Instance() {
    VRAXLocalizator* l = SingleInstance::Instance();
    if (!l) engine::Log::Warning("[VRAXLocalizator] error!");
    return l;
}

std::string VRAXLocalizator::GetText(int targetKey) {
    VRAXLocalizator* l = Instance();
    return l ? l->GetLocalizationText(targetKey) : std::string();
}

std::string VRAXLocalizator::GetText(const std::string& targetKey) {
    VRAXLocalizator* l = Instance();
    return l ? l->GetLocalizationText(targetKey) : targetKey;
}

// The first choice is stored at once, so later starts take the stored name and no longer look at
// the device. With the default flags, a device set to Russian stores "Russian", while one set to
// German stores "English", because German is off and the default language steps in.
void VRAXLocalizator::Start() {
    PreferenceStore& prefs = Preferences();
    const std::string stored = prefs.GetString(prefName, "");
    if (stored.empty()) {
        const std::string locale = deviceLocaleSource ? deviceLocaleSource() : DeviceLocale();
        currLanguage = ChooseFirstRunLanguage(LanguageFromLocale(locale), EnabledLanguages(), defaultLanguage);
        prefs.SetString(prefName, LanguageName(currLanguage));
        return;
    }
    // A stored language is used even when its flag is off; an unknown text changes nothing.
    if (auto language = LanguageFromName(stored)) currLanguage = *language;
}

// An assigned table wins over one on this object. The result is null when neither exists, which
// the two finders treat as no match. The record pointers they return point into this vector, so
// they must not be kept across a change to it.
const std::vector<VRAXLocalizatorBDitem>* VRAXLocalizator::Table() {
    VRAXLocalizatorBD* table = bd.get();
    if (!table && gameObject()) table = GetComponent<VRAXLocalizatorBD>();
    return table ? &table->Items() : nullptr;
}

const VRAXLocalizatorBDitem* VRAXLocalizator::FindById(int id) {
    if (const auto* items = Table())
        for (const auto& item : *items)
            if (item.id == id) return &item;
    return nullptr;
}

// A linear scan from the front, so among records with the same key the earliest in the table wins.
const VRAXLocalizatorBDitem* VRAXLocalizator::FindByKey(const std::string& key) {
    if (const auto* items = Table())
        for (const auto& item : *items)
            if (item.key == key) return &item;
    return nullptr;
}

std::string VRAXLocalizator::GetDefaultLanguageText(const VRAXLocalizatorBDitem& bdKey) const {
    return bdKey.Text(defaultLanguage);
}

std::string VRAXLocalizator::GetLocalizationText(int targetKey) {
    const VRAXLocalizatorBDitem* item = FindById(targetKey);
    if (!item) {
        // insert reports true only the first time an id is added, so a label that asks for the
        // same missing id again and again logs one warning per localizer.
        if (reportedMissingIds_.insert(targetKey).second)
            engine::Log::Warning("[VRAXLocalizator] no text with id " + std::to_string(targetKey));
        return {};
    }
    const std::string& text = item->Text(currLanguage);
    return text.empty() ? GetDefaultLanguageText(*item) : text;
}

std::string VRAXLocalizator::GetLocalizationText(const std::string& targetKey) {
    const VRAXLocalizatorBDitem* item = FindByKey(targetKey);
    // A missing key is not logged, unlike a missing id: the key itself serves as the visible text.
    if (!item) return targetKey;
    std::string text = item->Text(currLanguage);
    if (text.empty()) text = GetDefaultLanguageText(*item);
    // For key "ok" with Korean current and English as default, an empty korText gives engText; if
    // that is empty too, the result is "ok".
    return text.empty() ? targetKey : text;
}

std::string VRAXLocalizator::GetLocalizationTextWithAddText(const std::string& targetKey, const std::string& textAfter) {
    return GetLocalizationTextWithAddText(targetKey, std::string(), textAfter);
}

// Differs from the plain key lookup when a record exists but both its texts are empty: the key is
// not put in. With "[" before and "]" after, such a record gives "[]", while a missing record
// "play" gives "[play]".
std::string VRAXLocalizator::GetLocalizationTextWithAddText(const std::string& targetKey, const std::string& textBefore,
                                                            const std::string& textAfter) {
    std::string text;
    if (const VRAXLocalizatorBDitem* item = FindByKey(targetKey)) {
        text = item->Text(currLanguage);
        if (text.empty()) text = GetDefaultLanguageText(*item);
    } else {
        text = targetKey;
    }
    return textBefore + text + textAfter;
}

void VRAXLocalizator::SetGameLanguage(Language targetLanguage) {
    // Rejected before anything is stored, because LanguageName turns an out-of-range value into
    // "English" and that would overwrite the saved choice. The enable flag is not consulted: a
    // disabled language can still be set from code.
    if (!IsValidLanguage(targetLanguage)) {
        engine::Log::Warning("[VRAXLocalizator] no language " + std::to_string(static_cast<int>(targetLanguage)));
        return;
    }
    Preferences().SetString(prefName, LanguageName(targetLanguage));
    // Must precede the refresh, since texts looked up during it are resolved through currLanguage.
    currLanguage = targetLanguage;
    VRAXLocalizedBehaviour::RefreshActive();
}

std::string VRAXLocalizator::GetCurrentLanguageName() const { return LanguageDisplayName(currLanguage); }

void VRAXLocalizator::ShowLanguageSwitcher(engine::Component* target) { switcher_.Show(target); }

// Finds the label for callers that hold only a general object. For a game object, the first
// component with a "String" field named "text" is taken. Otherwise the last cast decides: a
// component is passed on as it is, and null stays null, so the panel opens with no label to
// update.
void VRAXLocalizator::ShowLanguageSwitcherByName(engine::Object* label) {
    // Action lists may pass the label's object rather than its text component.
    if (auto* go = dynamic_cast<engine::GameObject*>(label)) {
        for (const auto& c : go->components()) {
            const engine::FieldInfo* f = c->GetType().FindField("text");
            if (f && f->typeName == "String") {
                switcher_.Show(c.get());
                return;
            }
        }
    }
    switcher_.Show(dynamic_cast<engine::Component*>(label));
}

void VRAXLocalizator::HideLanguageSwitcher() { switcher_.Hide(); }

void VRAXLocalizator::LanguageSwitcherSelectLanguage(const std::string& language) { switcher_.Select(language); }

bool* VRAXLocalizator::EnableFlag(Language language) {
    // The order must follow the values of VRAXLanguage, because the value is used as the index:
    // ChineseSimplified is 10 and has to sit in slot 10. EnabledLanguages repeats the same order,
    // so a new language has to be added to both.
    bool* flags[kLanguageCount] = {&Russian,    &English,           &German,             &French,  &Spanish,
                                   &Portuguese, &Turkish,           &Italian,            &Arabic,  &Indonesian,
                                   &ChineseSimplified, &ChineseTraditional, &Korean, &Japanese};
    return IsValidLanguage(language) ? flags[static_cast<int>(language)] : nullptr;
}

// Returns a copy of the flags, so a caller holding the array does not see later changes.
std::array<bool, kLanguageCount> VRAXLocalizator::EnabledLanguages() const {
    return {Russian, English, German,  French,     Spanish,           Portuguese,         Turkish,
            Italian, Arabic,  Indonesian, ChineseSimplified, ChineseTraditional, Korean, Japanese};
}

// Changes the flag alone: the current language stays as it is even when it is the one turned off,
// and the button list follows at the next showing. An out-of-range language is ignored.
void VRAXLocalizator::SetLanguageEnabled(Language language, bool enabled) {
    if (bool* flag = EnableFlag(language)) *flag = enabled;
}

}  // namespace VRAX
