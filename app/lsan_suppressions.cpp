// Leak reports the sanitizer build leaves out: the system's D-Bus library
// (reached through SDL's video start-up) keeps a buffer it never frees, which
// is not ours and would fail every windowed run.

extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}
