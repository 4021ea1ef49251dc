#pragma once
// Records as the level and save files hold them: keys in order with their
// text forms, and a record read back from such texts.

#include <string>
#include <utility>
#include <vector>

#include "foundation/savedata/save_data.h"

namespace recordtest {

using Pairs = std::vector<std::pair<std::string, std::string>>;

inline Pairs Texts(const ProjectHalcyra::ParameterMap& m) {
    Pairs out;
    for (const auto& [k, v] : m) out.emplace_back(k, v.ToText());
    return out;
}

// A record holding the texts, as the reader gives one.
inline ProjectHalcyra::SaveDataNodeParameters Read(const Pairs& pairs) {
    auto m = std::make_shared<ProjectHalcyra::ParameterMap>();
    for (const auto& [k, v] : pairs) m->Add(k, v);
    return ProjectHalcyra::SaveDataNodeParameters("Object", m);
}

inline ProjectHalcyra::SaveDataNodeParameters Read(const ProjectHalcyra::ParameterMap& m) { return Read(Texts(m)); }

}  // namespace recordtest
