// Finding font files on the system: fixed Debian paths, a search of the font
// folders, then fontconfig when its library can be loaded at run time (the
// build does not depend on it).

#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/render/text/text.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Probed in this order with a direct path test, which spares the usual case a recursive search.
constexpr const char* kFixedFolders[] = {
    "/usr/share/fonts/truetype/dejavu",
    "/usr/share/fonts/truetype/wqy",
    "/usr/share/fonts/TTF",
    "/usr/share/fonts/truetype",
};

// An unset variable and an empty one both come back as an empty string, so callers need a single
// test for their defaults.
std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? std::string(v) : std::string();
}

// User folders precede system ones, so a user's copy of a font wins.
std::vector<fs::path> FontFolders() {
    std::vector<fs::path> out;
    std::string home = Env("HOME");
    std::string dataHome = Env("XDG_DATA_HOME");
    if (dataHome.empty() && !home.empty()) dataHome = home + "/.local/share";
    if (!dataHome.empty()) out.emplace_back(fs::path(dataHome) / "fonts");
    if (!home.empty()) out.emplace_back(fs::path(home) / ".fonts");
    std::string dirs = Env("XDG_DATA_DIRS");
    if (dirs.empty()) dirs = "/usr/local/share:/usr/share";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        // Empty segments are skipped: "/a::/b" gives /a/fonts and /b/fonts. The loop also ends
        // cleanly after a trailing colon.
        if (end > start) out.emplace_back(fs::path(dirs.substr(start, end - start)) / "fonts");
        start = end + 1;
    }
    return out;
}

bool IsFile(const fs::path& p) {
    std::error_code ec;
    // The error_code overload reports an unreadable path as false instead of throwing.
    return fs::is_regular_file(p, ec);
}

std::string SearchFolder(const fs::path& root, std::string_view fileName) {
    std::error_code ec;
    if (!fs::is_directory(root, ec)) return {};
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
    // Advancing through increment(ec) avoids exceptions, and an error ends the search of this root
    // as if nothing was found. The name comparison is case-sensitive, and the first hit in
    // directory order is returned.
    for (; !ec && it != end; it.increment(ec)) {
        if (it->path().filename() == fileName && IsFile(it->path())) return it->path().string();
    }
    return {};
}

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The casts matter because tolower is undefined for negative values, which bytes of
               // non-ASCII family names become where char is signed.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The few fontconfig calls used, bound when libfontconfig is present.
struct Fontconfig {
    using Pattern = void;
    using Config = void;
    // These signatures are written by hand and dlsym checks no types, so each must agree with the
    // library's C declaration.
    Config* (*initLoadConfigAndFonts)() = nullptr;
    Pattern* (*nameParse)(const unsigned char*) = nullptr;
    int (*configSubstitute)(Config*, Pattern*, int) = nullptr;
    void (*defaultSubstitute)(Pattern*) = nullptr;
    Pattern* (*fontMatch)(Config*, Pattern*, int*) = nullptr;
    int (*getString)(const Pattern*, const char*, int, unsigned char**) = nullptr;
    int (*getInteger)(const Pattern*, const char*, int, int*) = nullptr;
    void (*patternDestroy)(Pattern*) = nullptr;
    void (*configDestroy)(Config*) = nullptr;
    Config* config = nullptr;

    ~Fontconfig() {
        // Runs at program exit for the static instance; both pointers may be null if loading
        // stopped early.
        if (config && configDestroy) configDestroy(config);
    }

    static Fontconfig* Get() {
        static Fontconfig fc;
        // Load runs once, and its outcome is remembered, so a machine without the library does not
        // retry on each lookup.
        static bool ready = fc.Load();
        return ready ? &fc : nullptr;
    }

    bool Load() {
        // The handle stays open because the bound functions and the configuration live in that
        // library.
        void* lib = dlopen("libfontconfig.so.1", RTLD_LAZY | RTLD_LOCAL);
        if (!lib) return false;
        auto bind = [lib](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
            return fn != nullptr;
        };
        // Binding stops at the first missing symbol, and then no library function is called at
        // all.
        bool ok = bind(initLoadConfigAndFonts, "FcInitLoadConfigAndFonts") && bind(nameParse, "FcNameParse") &&
                  bind(configSubstitute, "FcConfigSubstitute") && bind(defaultSubstitute, "FcDefaultSubstitute") &&
                  bind(fontMatch, "FcFontMatch") && bind(getString, "FcPatternGetString") &&
                  bind(getInteger, "FcPatternGetInteger") && bind(patternDestroy, "FcPatternDestroy") &&
                  bind(configDestroy, "FcConfigDestroy");
        if (ok) config = initLoadConfigAndFonts();
        return ok && config;
    }

    // The file of the family's best match, when fontconfig really has that
    // family (it always answers with some font otherwise).
    std::string Match(std::string_view family, bool bold, bool italic) {
        // Builds a fontconfig pattern such as "DejaVu Sans:bold:italic".
        std::string query(family);
        if (bold) query += ":bold";
        if (italic) query += ":italic";
        Pattern* pattern = nameParse(reinterpret_cast<const unsigned char*>(query.c_str()));
        if (!pattern) return {};
        // Both substitutions must precede the match, as they fill in the configured rules and
        // defaults that fontconfig matches against.
        configSubstitute(config, pattern, 0 /* FcMatchPattern */);
        defaultSubstitute(pattern);
        int result = 0;
        Pattern* match = fontMatch(config, pattern, &result);
        // The match is a pattern of its own, so the query can be released first, and both exits
        // below leave nothing behind.
        patternDestroy(pattern);
        if (!match) return {};
        std::string file;
        unsigned char* value = nullptr;
        int weight = 0, slant = 0;
        // A result of 0 means the property was found; only then is value set and compared.
        bool familyOk = getString(match, "family", 0, &value) == 0 &&
                        SameName(reinterpret_cast<const char*>(value), family);
        // If the property is absent the variable keeps its 0, which counts as not bold, or as
        // upright for the slant below.
        getInteger(match, "weight", 0, &weight);
        getInteger(match, "slant", 0, &slant);
        // The style must agree both ways: a match of weight 100 is refused for a bold request, and
        // a bold face is refused for a regular one.
        bool styleOk = (weight >= 180) == bold && (slant > 0) == italic;  // demibold and up; italic or oblique
        // The returned string belongs to the pattern, so it is copied into file before the pattern
        // is destroyed.
        if (familyOk && styleOk && getString(match, "file", 0, &value) == 0)
            file = reinterpret_cast<const char*>(value);
        patternDestroy(match);
        return file;
    }
};

}  // namespace

// Tries the cheapest and most predictable places first and returns an empty string when all fail.
// The family and style flags matter only in the last step, where the file found may have a
// different name from fileName.
std::string FindFontFile(std::string_view fileName, std::string_view family, bool bold, bool italic) {
    // The fonts the game ships come first, so its look does not depend on the machine.
    if (fs::path shipped = fs::path(Resources::AssetsFolder()) / "fonts" / fileName; IsFile(shipped))
        return shipped.string();
    for (const char* folder : kFixedFolders) {
        fs::path p = fs::path(folder) / fileName;
        if (IsFile(p)) return p.string();
    }
    for (const auto& folder : FontFolders()) {
        std::string found = SearchFolder(folder, fileName);
        if (!found.empty()) return found;
    }
    if (!family.empty()) {
        // Serialises use of the one shared Fontconfig instance; the earlier file searches run
        // without the lock.
        static std::mutex mutex;
        std::lock_guard lock(mutex);
        if (Fontconfig* fc = Fontconfig::Get()) {
            std::string found = fc->Match(family, bold, italic);
            // The file is checked again, as fontconfig could name one that is no longer there.
            if (!found.empty() && IsFile(found)) return found;
        }
    }
    return {};
}

std::vector<FontFamilyFiles> SystemFontChain() {
    struct Want { const char* family; const char* files[4]; int faceIndex; };
    const Want wants[] = {
        {"DejaVu Sans", {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf", "DejaVuSans-BoldOblique.ttf"}, 0},
        {"WenQuanYi Micro Hei", {"wqy-microhei.ttc", nullptr, nullptr, nullptr}, 0},
    };
    std::vector<FontFamilyFiles> chain;
    for (const auto& w : wants) {
        FontFamilyFiles f;
        f.name = w.family;
        f.faceIndex = w.faceIndex;
        // The slot number doubles as style bits, 1 for bold and 2 for italic, so s = 3 is bold
        // italic. This order must match that of the files arrays above.
        std::string* slots[4] = {&f.regular, &f.bold, &f.italic, &f.boldItalic};
        // A null entry leaves its slot empty without a search, as for the bold and italic of the
        // second family.
        for (int s = 0; s < 4; ++s)
            if (w.files[s]) *slots[s] = FindFontFile(w.files[s], w.family, s & 1, s & 2);
        // Only the regular face is required; a family lacking other styles still joins the chain
        // with those paths empty.
        if (f.regular.empty()) {
            Log::Warning(std::string("[Text] font not found: ") + w.family + " (" + w.files[0] + ")");
            continue;
        }
        chain.push_back(std::move(f));
    }
    return chain;
}

}  // namespace engine
