/*
 * Turns a JSON sound list into elements and answers lookups by ident or by clip. The file is read
 * once, on Awake or at the first lookup, and its entries go behind those of the scene. They carry
 * only a path until GetAudio asks for them, so the reverse lookup has to compare paths as well as
 * loaded clips.
 */
#include "game/audio/audio_bd.h"

#include "engine/core/log.h"

namespace ProjectHalcyra::YuvoPlayer::Audio {

std::vector<AudioBDElement> ParseAudioCatalogue(const engine::Json& j, std::vector<std::string>& errors) {
    std::vector<AudioBDElement> out;
    auto list = j.is_object() ? j.find("elements") : j.end();
    if (!j.is_object() || list == j.end() || !list->is_array()) {
        errors.push_back("expected an object with an \"elements\" list");
        return out;
    }
    size_t index = 0;
    for (const auto& entry : *list) {
        // Counts skipped entries too, so the number in a message is the zero-based position in the
        // file.
        const std::string where = "entry " + std::to_string(index++);
        auto ident = entry.is_object() ? entry.find("ident") : entry.end();
        if (!entry.is_object() || ident == entry.end() || !ident->is_string() || ident->get<std::string>().empty()) {
            errors.push_back(where + ": needs a text \"ident\"");
            continue;
        }
        AudioBDElement e;
        e.ident = ident->get<std::string>();
        auto clip = entry.find("clip");
        // An entry without a usable clip is reported but kept: its ident is still found, with a
        // null clip that callers must check.
        if (clip != entry.end() && clip->is_string()) e.clipPath = clip->get<std::string>();
        else errors.push_back(where + " (" + e.ident + "): needs a text \"clip\"");
        auto volume = entry.find("defaultVolume");
        if (volume != entry.end()) {
            if (volume->is_number()) e.defaultVolume = volume->get<float>();
            else errors.push_back(where + " (" + e.ident + "): \"defaultVolume\" must be a number");
        }
        out.push_back(std::move(e));
    }
    return out;
}

void AudioBD::LoadCatalogue() {
    if (catalogueLoaded_) return;
    // Set before the read, so a file that cannot be read is logged once and not tried again at
    // each lookup.
    catalogueLoaded_ = true;
    if (catalogueAsset.empty()) return;
    std::shared_ptr<const engine::Json> j = engine::Resources::LoadJson(catalogueAsset);
    if (!j) {
        engine::Log::Error("[AudioBD] cannot read the catalogue '" + catalogueAsset + "'");
        return;
    }
    std::vector<std::string> errors;
    // Appending may move the elements in memory. GetAudio loads the catalogue before it hands out
    // a pointer, so this step cannot invalidate one it returned.
    for (AudioBDElement& e : ParseAudioCatalogue(*j, errors)) elements.push_back(std::move(e));
    for (const std::string& e : errors) engine::Log::Error("[AudioBD] " + catalogueAsset + ": " + e);
}

void AudioBD::ResolveClip(AudioBDElement& e) {
    if (e.clip || e.clipPath.empty()) return;
    try {
        e.clip = engine::Resources::Load<engine::AudioClip>(e.clipPath);
    } catch (const std::exception& ex) {
        engine::Log::Error("[AudioBD] " + e.ident + ": " + ex.what());
    }
    // Without a path IdentOfClip can no longer match the failed element either.
    if (!e.clip) e.clipPath.clear();  // reported once
}

AudioBDElement* AudioBD::GetAudio(const std::string& ident) {
    LoadCatalogue();
    for (AudioBDElement& e : elements) {
        if (e.ident != ident) continue;
        ResolveClip(e);
        return &e;
    }
    return nullptr;
}

std::string AudioBD::IdentOfClip(const engine::AudioClip* clip) {
    LoadCatalogue();
    // Must come before the loop, where a null clip would equal the first element whose clip is not
    // loaded yet.
    if (!clip) return "";
    for (const AudioBDElement& e : elements) {
        if (e.clip.get() == clip) return e.ident;
        if (!e.clip && !e.clipPath.empty() && e.clipPath == clip->path) return e.ident;
    }
    return "";
}

}  // namespace ProjectHalcyra::YuvoPlayer::Audio

YUVO_REGISTER_RECORD(ProjectHalcyra::YuvoPlayer::Audio::AudioBDElement) {
    using E = ProjectHalcyra::YuvoPlayer::Audio::AudioBDElement;
    type.Field("ident", &E::ident).Field("clip", &E::clip).Field("defaultVolume", &E::defaultVolume);
}

YUVO_REGISTER(ProjectHalcyra::YuvoPlayer::Audio::AudioBD) {
    using B = ProjectHalcyra::YuvoPlayer::Audio::AudioBD;
    type.Field("elements", &B::elements).Field("catalogueAsset", &B::catalogueAsset);
}
