#!/usr/bin/env bash
# Installs what is needed, builds once with AddressSanitizer and UBSan, and
# runs the whole test suite in parallel (gl tests under a virtual display),
# then gives each fuzz target a short run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/test"
jobs=$(nproc)

"$root/tools/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DYUVO_SANITIZE=ON \
      -DYUVO_BUILD_TESTS=ON -DYUVO_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j "$jobs"

# A comma-decimal locale, so the tests can show that text forms ignore it.
locdir="$build/locale"
if [ ! -d "$locdir/de_DE.UTF-8" ] && command -v localedef >/dev/null; then
  mkdir -p "$locdir"
  localedef -i de_DE -f UTF-8 "$locdir/de_DE.UTF-8" >/dev/null 2>&1 || rm -rf "$locdir/de_DE.UTF-8"
fi
export LOCPATH="$locdir"

export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export SDL_AUDIODRIVER=dummy
export ALSOFT_DRIVERS=null
cd "$build"
xvfb-run -a -s "-screen 0 1280x720x24" \
  ctest --output-on-failure -j "$jobs" --timeout 300 "$@"

if [ -x "$root/tools/fuzz.sh" ] && [ $# -eq 0 ]; then
  "$root/tools/fuzz.sh"
fi
