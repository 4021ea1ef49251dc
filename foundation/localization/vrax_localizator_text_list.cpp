/*
 * Holds one string per language in named members and reaches them by index through a shared table
 * of member pointers, so indexed access, saving and loading run in the same language order.
 * Display text is picked by the localizer's current language, with English and then Russian
 * standing in for an empty one.
 */
#include "foundation/localization/vrax_localizator_text_list.h"

#include "foundation/localization/arabic_shaping.h"
#include "foundation/localization/language.h"
#include "foundation/localization/vrax_localizator.h"

namespace VRAX {

YUVO_REGISTER_RECORD(VRAXLocalizatorTextList) {
    DescribeLanguageTexts<VRAXLocalizatorTextList>(type);
}

std::string* VRAXLocalizatorTextList::Member(int index) {
    // The const overload does the range check and the lookup; dropping const again is allowed
    // because this overload runs only on a non-const object.
    return const_cast<std::string*>(static_cast<const VRAXLocalizatorTextList*>(this)->Member(index));
}

const std::string* VRAXLocalizatorTextList::Member(int index) const {
    if (index < 0 || index >= kLanguageCount) return nullptr;
    return &(this->*LanguageTextMembers<VRAXLocalizatorTextList>()[index]);
}

std::string VRAXLocalizatorTextList::GetTextFromIndex(int index) const {
    const std::string* m = Member(index);
    return m ? *m : std::string();
}

void VRAXLocalizatorTextList::SetTextViaIndex(int index, const std::string& txt) {
    if (std::string* m = Member(index)) *m = txt;
}

std::string VRAXLocalizatorTextList::GetLocalizationText() const {
    VRAXLocalizator* loc = VRAXLocalizator::Instance();
    VRAXLanguage lang = loc ? loc->currLanguage : VRAXLanguage::English;
    const std::string& englishFallback = engText.empty() ? rusText : engText;
    if (lang == VRAXLanguage::Russian) return rusText;
    // The validity test has to come before the dereference below, because Member returns null
    // outside the language range.
    if (lang == VRAXLanguage::English || !IsValidLanguage(lang)) return englishFallback;
    const std::string& own = *Member(static_cast<int>(lang));
    if (own.empty()) return englishFallback;
    // Shaping works on the way out, so araText itself stays unshaped and is saved that way.
    if (lang == VRAXLanguage::Arabic) return ShapeArabicText(own);
    return own;
}

std::string VRAXLocalizatorTextList::SaveListToJson() const {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    // ordered_json keeps insertion order, so the order of Languages() becomes the order of the
    // output.
    for (int i = 0; i < kLanguageCount; ++i) j[Languages()[static_cast<size_t>(i)].field] = *Member(i);
    // Bytes that are not UTF-8 are written as U+FFFD rather than failing the save.
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

bool VRAXLocalizatorTextList::LoadListFromJson(const std::string& json) {
    const auto j = nlohmann::ordered_json::parse(json);
    if (!j.is_object())
        throw nlohmann::json::type_error::create(302, "a text list must be a JSON object, not " + std::string(j.type_name()),
                                                 nullptr);
    // Filled apart from this object: if a get throws halfway, the assignment below is never
    // reached.
    VRAXLocalizatorTextList read;
    for (int i = 0; i < kLanguageCount; ++i) {
        auto it = j.find(Languages()[static_cast<size_t>(i)].field);
        if (it != j.end()) *read.Member(i) = it->get<std::string>();  // a non-string raises type_error
    }
    *this = read;
    return true;
}

}  // namespace VRAX
