#pragma once
// Reading a whole JSON file, for every loader of JSON assets.

#include <string>

#include "engine/core/registry.h"

namespace engine {

// Parses the file into out; on failure returns false with error set to
// "cannot read WHAT file 'PATH'" or "damaged WHAT file 'PATH': DETAIL".
bool TryReadJsonFile(const std::string& path, const char* what, Json& out, std::string& error);

// The same, raising Error(message) on failure.
template <class Error>
Json ReadJsonFileOr(const std::string& path, const char* what) {
    Json j;
    std::string error;
    if (!TryReadJsonFile(path, what, j, error)) throw Error(error);
    return j;
}

}  // namespace engine
