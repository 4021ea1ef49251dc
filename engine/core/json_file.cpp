/*
 * Loads the whole file into memory before parsing, and reports both a file that won't open and
 * broken JSON through error.
 */
#include "engine/core/json_file.h"

#include <fstream>
#include <sstream>

namespace engine {

bool TryReadJsonFile(const std::string& path, const char* what, Json& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = std::string("cannot read ") + what + " file '" + path + "'";
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    try {
        // A failed parse throws before the assignment, so out keeps its old value.
        out = Json::parse(ss.str());
    } catch (const Json::parse_error& e) {
        error = std::string("damaged ") + what + " file '" + path + "': " + e.what();
        return false;
    }
    return true;
}

}  // namespace engine
