#!/usr/bin/env bash
# Installs what is needed, builds the Release program and starts it.
# Arguments go to the program: ./tools/play.sh --scene Tavrel starts the editor.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/install-deps.sh"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DYUVO_BUILD_TESTS=OFF -DYUVO_BUILD_BENCH=OFF >/dev/null
cmake --build "$root/build/release" --target yuvo
exec "$root/build/release/app/yuvo" "$@"
