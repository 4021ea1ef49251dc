#pragma once
// Hands addresses, folders and files to the desktop (xdg-open) and starts
// detached programs. Programs are always started with an argument vector
// (posix_spawn), never through a shell, so blanks, quotes and shell
// characters in a path reach the program unchanged.

#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct SpawnResult {
    int pid = -1;        // > 0 once started
    std::string error;   // why not, when not
    bool ok() const { return pid > 0; }
};

class Opener {
public:
    // http, https and mailto addresses only.
    static SpawnResult OpenURL(std::string_view url);
    // An existing folder or file; relative paths are made absolute, so a path
    // can never be taken for an option of the opener.
    static SpawnResult OpenFolder(std::string_view path);
    static SpawnResult OpenFile(std::string_view path);

    // The opener program (default "xdg-open", looked up on PATH); tests point it elsewhere.
    static void SetProgram(std::string program);
    static const std::string& program();

    // Starts argv[0] (looked up on PATH when it has no '/') with the given
    // arguments in a session of its own, stdin from /dev/null, no inherited
    // descriptors beyond stdout and stderr. It is not waited for; finished
    // children are reaped by later calls (or ReapFinished).
    static SpawnResult StartDetached(const std::vector<std::string>& argv);
    static int ReapFinished();
};

}  // namespace engine
