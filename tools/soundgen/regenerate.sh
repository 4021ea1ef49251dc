#!/usr/bin/env bash
# Builds the sound generator and writes assets/sounds/ again. Voices come
# from espeak-ng when it is installed, otherwise they are tones.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cmake -S "$root/tools/soundgen" -B "$root/build/soundgen" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build/soundgen" --target sounds
