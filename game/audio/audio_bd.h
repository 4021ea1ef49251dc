#pragma once
// A catalogue of sounds by ident (music, one-shots, ambience). Elements set
// in the scene come first; the catalogue file named by `catalogueAsset`
// (assets/PATH.json, {"elements": [{"ident", "clip", "defaultVolume"}]}) is
// appended on Awake or at the first lookup. File clips load on first use, so
// a catalogue of long music costs nothing until a track is played.

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/behaviour.h"
#include "engine/core/registry.h"
#include "engine/core/resources.h"

namespace ProjectHalcyra::YuvoPlayer::Audio {

struct AudioBDElement {
    YUVO_RECORD(AudioBDElement)
    std::string ident;
    std::shared_ptr<engine::AudioClip> clip;
    float defaultVolume = 1;
    // Resource path of a clip from the catalogue file, loaded on first use.
    std::string clipPath;
};

// Reads a catalogue file's elements; each problem is one line in errors and
// its entry is left out (an entry without an ident) or left without clip.
std::vector<AudioBDElement> ParseAudioCatalogue(const engine::Json& j, std::vector<std::string>& errors);

class AudioBD : public engine::Behaviour {
    YUVO_COMPONENT(AudioBD, engine::Behaviour)
public:
    std::vector<AudioBDElement> elements;
    std::string catalogueAsset;  // "audio/music"; empty: the scene's elements only

    // The first element with that ident (ordinal comparison), its clip
    // loaded; none when there is none.
    AudioBDElement* GetAudio(const std::string& ident);
    // The ident of the first element whose clip is this one ("" when none).
    std::string IdentOfClip(const engine::AudioClip* clip);

    void LoadCatalogue();
    void Awake() override { LoadCatalogue(); }

private:
    static void ResolveClip(AudioBDElement& e);
    bool catalogueLoaded_ = false;
};

}  // namespace ProjectHalcyra::YuvoPlayer::Audio
