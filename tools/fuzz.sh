#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang into build/fuzz and
# gives each a short run on its seed corpus (tests/data/fuzz/NAME, if any).
# This is the only build of the fuzz targets; the main CMake project has no
# fuzz option. Prints one line per target; exits non-zero when a target
# crashed. Skips (exit 0) when clang++ or libFuzzer is not installed.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/fuzz"
seconds="${FUZZ_SECONDS:-20}"
# Every tests/fuzz/NAME_fuzz.cpp, as tests/fuzz/CMakeLists.txt builds them.
targets=()
for src in "$root"/tests/fuzz/*_fuzz.cpp; do
  [ -e "$src" ] && targets+=("$(basename "$src" _fuzz.cpp)")
done

if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz: skipped (clang++ is not installed)"
  exit 0
fi
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' >"$probe/p.cpp"
if ! clang++ -fsanitize=fuzzer "$probe/p.cpp" -o "$probe/p" >/dev/null 2>&1; then
  echo "fuzz: skipped (libFuzzer is not installed)"
  exit 0
fi

if ! cmake -S "$root/tests/fuzz" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ >"$probe/configure.log" 2>&1; then
  cat "$probe/configure.log"
  echo "fuzz: configure failed"
  exit 1
fi
if ! cmake --build "$build" -j 6 >"$probe/build.log" 2>&1; then
  cat "$probe/build.log"
  echo "fuzz: build failed"
  exit 1
fi

status=0
for t in "${targets[@]}"; do
  corpus="$build/corpus/$t"     # grows across runs; the seeds stay untouched
  mkdir -p "$corpus" "$build/artifacts"
  args=(-max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$build/artifacts/$t-")
  [ -f "$root/tests/fuzz/$t.dict" ] && args+=(-dict="$root/tests/fuzz/$t.dict")
  dirs=("$corpus")
  [ -d "$root/tests/data/fuzz/$t" ] && dirs+=("$root/tests/data/fuzz/$t")
  if "$build/fuzz_$t" "${args[@]}" "${dirs[@]}" >"$build/$t.log" 2>&1; then
    echo "fuzz $t: ok"
  else
    echo "fuzz $t: CRASH (log: build/fuzz/$t.log, input: build/fuzz/artifacts/$t-*)"
    status=1
  fi
done
exit $status
