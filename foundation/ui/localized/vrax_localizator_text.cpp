/*
 * Translates labels and dropdowns through a shared localizer and shows a one-time warning for
 * flagged languages. Labels and dropdowns work alike: Initialize caches the components, OnEnable
 * starts a short wait, and the text is then rebuilt if the language differs from
 * lastTranslatedLanguage. UpdateText skips that comparison and initializes on demand, so it may
 * run before Start. A localizer missing at first is looked up again on later refreshes.
 */
#include "foundation/ui/localized/vrax_localizator_text.h"

#include "engine/core/game_object.h"
#include "engine/io/text_forms.h"
#include "foundation/localization/preferences.h"

YUVO_REGISTER(VRAX::VRAXLocalizatorText) {
    DescribeLanguageTexts<VRAXLocalizatorText>(type);
    type.Field("GetFromBD", &VRAXLocalizatorText::GetFromBD)
        .Field("bDType", &VRAXLocalizatorText::bDType)
        .Field("bdID", &VRAXLocalizatorText::bdID)
        .Field("alreadyAraFixed", &VRAXLocalizatorText::alreadyAraFixed)
        .Field("autoUpdateText", &VRAXLocalizatorText::autoUpdateText)
        .Field("UpperText", &VRAXLocalizatorText::UpperText)
        .Field("addBeforeTranslate", &VRAXLocalizatorText::addBeforeTranslate)
        .Field("addAfterTranslate", &VRAXLocalizatorText::addAfterTranslate)
        .Field("textForAutoCorrect", &VRAXLocalizatorText::textForAutoCorrect)
        .Field("valueForAutoCorrect", &VRAXLocalizatorText::valueForAutoCorrect)
        .Method("Initialize", &VRAXLocalizatorText::Initialize)
        .Method("UpdateText", &VRAXLocalizatorText::UpdateText)
        .Method("GetActualLanguageText", &VRAXLocalizatorText::GetActualLanguageText);
}

YUVO_REGISTER(VRAX::VRAXLocalizatorDropdown) {
    type.Field("useDelayForTranslate", &VRAXLocalizatorDropdown::useDelayForTranslate)
        .Field("bdIDs", &VRAXLocalizatorDropdown::bdIDs)
        .Method("Initialize", &VRAXLocalizatorDropdown::Initialize)
        .Method("UpdateText", &VRAXLocalizatorDropdown::UpdateText)
        .Method("GetActualLanguageText", &VRAXLocalizatorDropdown::GetActualLanguageText);
}

YUVO_REGISTER(VRAX::VRAXLocalizatorLanguageWarningPanel) {
    type.Field("Russian", &VRAXLocalizatorLanguageWarningPanel::Russian)
        .Field("English", &VRAXLocalizatorLanguageWarningPanel::English)
        .Field("German", &VRAXLocalizatorLanguageWarningPanel::German)
        .Field("French", &VRAXLocalizatorLanguageWarningPanel::French)
        .Field("Spanish", &VRAXLocalizatorLanguageWarningPanel::Spanish)
        .Field("Portuguese", &VRAXLocalizatorLanguageWarningPanel::Portuguese)
        .Field("Turkish", &VRAXLocalizatorLanguageWarningPanel::Turkish)
        .Field("Italian", &VRAXLocalizatorLanguageWarningPanel::Italian)
        .Field("Arabic", &VRAXLocalizatorLanguageWarningPanel::Arabic)
        .Field("Indonesian", &VRAXLocalizatorLanguageWarningPanel::Indonesian)
        .Field("ChineseSimplified", &VRAXLocalizatorLanguageWarningPanel::ChineseSimplified)
        .Field("ChineseTraditional", &VRAXLocalizatorLanguageWarningPanel::ChineseTraditional)
        .Field("Korean", &VRAXLocalizatorLanguageWarningPanel::Korean)
        .Field("Japanese", &VRAXLocalizatorLanguageWarningPanel::Japanese)
        .Method("ShowPanel", &VRAXLocalizatorLanguageWarningPanel::ShowPanel);
}

namespace VRAX {

// The search by name includes inactive objects, so it can find a localizer that has not registered
// itself.
VRAXLocalizator* FindLocalizator() {
    if (VRAXLocalizator* l = VRAXLocalizator::InstanceOrNull()) return l;
    engine::GameObject* go = engine::GameObject::FindIncludingInactive(VRAXLocalizator::kObjectName);
    return go ? go->GetComponent<VRAXLocalizator>() : nullptr;
}

namespace {
void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
    // An empty search text matches at every position and the loop would not end, so it means no
    // replacement.
    if (from.empty()) return;
    // The search resumes after the inserted text, so a replacement may contain what it replaces:
    // "a" to "aa" turns "aba" into "aabaa".
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
}
}  // namespace

// ---- label ----

const std::string& VRAXLocalizatorText::OwnText(VRAXLanguage language) const {
    // The language value indexes the table of member pointers, so the range check has to come
    // first.
    return IsValidLanguage(language) ? this->*LanguageTextMembers<VRAXLocalizatorText>()[static_cast<int>(language)]
                                     : engText;
}

void VRAXLocalizatorText::Start() {
    // UpdateText or the enable coroutine may already have initialized the label; running it again
    // would read the translated text as the key.
    if (!initialized) Initialize();
}

void VRAXLocalizatorText::Initialize() {
    localizator = FindLocalizator();
    text = GetComponent<engine::ui::Text>();
    // Must read the label before the first translation overwrites it, because key-type lookups use
    // this authored text.
    key = text ? text->text() : std::string();
    initialized = true;
}

void VRAXLocalizatorText::OnEnable() {
    if (autoUpdateText) StartCoroutine(TranslateWhenEnabled());
}

engine::Routine VRAXLocalizatorText::TranslateWhenEnabled() {
    // Waits in real time, so labels enabled while game time is stopped still translate.
    co_await engine::WaitForSecondsRealtime(kTranslateDelay);
    if (!initialized) Initialize();
    if (!localizator) localizator = FindLocalizator();
    VRAXLocalizator* loc = localizator.get();
    if (loc && lastTranslatedLanguage != loc->currLanguage) UpdateText();
}

std::string VRAXLocalizatorText::GetDefaultLanguageText() const {
    // Being const, this uses a localizer it finds without storing it.
    VRAXLocalizator* loc = localizator ? localizator.get() : FindLocalizator();
    return OwnText(loc ? loc->defaultLanguage : VRAXLanguage::English);
}

void VRAXLocalizatorText::UpdateText() {
    if (!initialized) Initialize();
    if (!localizator) localizator = FindLocalizator();
    VRAXLocalizator* loc = localizator.get();
    std::string shown;
    if (GetFromBD) {
        // Without a localizer a key-type label shows its raw key, while an id-type label has no
        // text to show besides its prefix and suffix.
        if (bDType == BDType::Key) shown = loc ? loc->GetLocalizationText(key) : key;
        else shown = loc ? loc->GetLocalizationText(bdID) : std::string();
    } else {
        shown = OwnText(loc ? loc->currLanguage : VRAXLanguage::English);
        // An empty own text falls back to the default language's text, which may be empty as well.
        if (shown.empty()) shown = GetDefaultLanguageText();
    }
    // Capitals come before the prefix and suffix, which keep their own case: "hp" with suffix "
    // max" gives "HP max". The replacement runs last, so it sees the capitals and can also match
    // inside the prefix and suffix.
    if (UpperText) shown = engine::text::ToUpperInvariant(shown);
    if (!addBeforeTranslate.empty()) shown = addBeforeTranslate + shown;
    if (!addAfterTranslate.empty()) shown += addAfterTranslate;
    ReplaceAll(shown, textForAutoCorrect, valueForAutoCorrect);
    if (auto* label = text.get()) label->SetText(shown);
    // Only a registered localizer's language is recorded; after a translation through one found by
    // name, the field keeps its previous value.
    if (VRAXLocalizator* registered = VRAXLocalizator::InstanceOrNull()) lastTranslatedLanguage = registered->currLanguage;
}

// ---- dropdown ----

void VRAXLocalizatorDropdown::Start() {
    if (!initialized) Initialize();
}

void VRAXLocalizatorDropdown::Initialize() {
    // Takes only the registered localizer; the search by name is left to the later refresh steps.
    localizator = VRAXLocalizator::InstanceOrNull();
    dropdown = GetComponent<engine::ui::Dropdown>();
    if (auto* d = dropdown.get())
        for (const auto& option : d->options()) keys.push_back(option.text);
    initialized = true;
}

void VRAXLocalizatorDropdown::OnEnable() { StartCoroutine(TranslateWhenEnabled()); }

engine::Routine VRAXLocalizatorDropdown::TranslateWhenEnabled() {
    co_await engine::WaitForSecondsRealtime(VRAXLocalizatorText::kTranslateDelay);
    if (!initialized) Initialize();
    if (!localizator) localizator = FindLocalizator();
    GetActualLanguageText();
}

void VRAXLocalizatorDropdown::GetActualLanguageText() {
    VRAXLocalizator* loc = localizator ? localizator.get() : FindLocalizator();
    // Without a localizer, or with the language already shown, the options stay untouched.
    if (!loc || lastTranslatedLanguage == loc->currLanguage) return;
    // This second wait runs in game time, unlike the one after enabling, so a stopped game holds
    // the translation back until time resumes.
    if (useDelayForTranslate) StartCoroutine(DelayedUpdate());
    else UpdateText();
}

engine::Routine VRAXLocalizatorDropdown::DelayedUpdate() {
    co_await engine::WaitForSeconds(VRAXLocalizatorText::kTranslateDelay);
    UpdateText();
}

void VRAXLocalizatorDropdown::UpdateText() {
    if (!initialized) Initialize();
    if (!localizator) localizator = FindLocalizator();
    VRAXLocalizator* loc = localizator.get();
    engine::ui::Dropdown* d = dropdown.get();
    // Returns before the language is recorded, so a later refresh still sees the change and tries
    // again.
    if (!loc || !d) return;
    // Options beyond the ids (or ids beyond the options) are left as they are.
    std::vector<engine::ui::Dropdown::OptionData> options = d->options();
    // The smaller size bounds both lookups: three options with five ids translate three entries.
    const std::size_t n = std::min(options.size(), bdIDs.size());
    for (std::size_t i = 0; i < n; ++i) options[i].text = loc->GetLocalizationText(bdIDs[i]);
    // The texts were changed in a copy, so the dropdown shows them only once the whole list is
    // handed back.
    d->SetOptions(std::move(options));  // the caption follows the selected option
    lastTranslatedLanguage = loc->currLanguage;
}

// ---- language warning ----

bool VRAXLocalizatorLanguageWarningPanel::IsFlagged(VRAXLanguage language) const {
    // The order must match the numeric values of VRAXLanguage, because the language is used as the
    // index; a swapped entry would give one language another's flag.
    const bool flags[kLanguageCount] = {Russian, English,    German,     French,            Spanish,
                                        Portuguese, Turkish, Italian,    Arabic,            Indonesian,
                                        ChineseSimplified,   ChineseTraditional, Korean, Japanese};
    return IsValidLanguage(language) ? flags[static_cast<int>(language)] : true;
}

void VRAXLocalizatorLanguageWarningPanel::ShowPanel() {
    PreferenceStore& prefs = Preferences();
    // Any nonzero stored value means the panel was already shown.
    if (prefs.GetInt(kPrefName, 0) != 0) return;
    VRAXLocalizator* loc = FindLocalizator();
    // Leaving here does not mark the warning as shown, so a player who later switches to a flagged
    // language can still get it on another call.
    if (!loc || !IsFlagged(loc->currLanguage)) return;
    // The panel activates its own object, so ShowPanel can be called while that object is
    // inactive.
    gameObject()->SetActive(true);
    prefs.SetInt(kPrefName, 1);
}

}  // namespace VRAX
