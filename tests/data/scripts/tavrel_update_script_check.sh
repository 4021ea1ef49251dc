#!/bin/sh
# Checks tools/tavrel_updater.sh: it refuses bad arguments and archives with
# paths outside the program folder, waits for the editor to end and then
# unpacks the archive beside itself. Exit 77 (skipped) without unzip/python3.
set -u
script=$1
command -v unzip >/dev/null 2>&1 && command -v python3 >/dev/null 2>&1 || exit 77
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

mkdir -p "$work/program folder"
cp "$script" "$work/program folder/tavrel_updater.sh"
updater="$work/program folder/tavrel_updater.sh"
mkzip() {  # ZIP NAME=TEXT...
    out=$1; shift
    python3 - "$out" "$@" <<'PY'
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w") as z:
    for pair in sys.argv[2:]:
        name, text = pair.split("=", 1)
        z.writestr(name, text)
PY
}

sh "$updater" >/dev/null 2>&1; [ $? -eq 2 ] || fail "no arguments must be refused"
mkzip "$work/good.zip" "yuvo.txt=new build" "assets/a.txt=asset"
sh "$updater" "$work/good.zip" "12a" >/dev/null 2>&1; [ $? -eq 2 ] || fail "a process id that is not a number must be refused"

true &
ended=$!
wait "$ended"
for bad in "../escaped.txt=x" "/tmp/absolute-$$.txt=x" "assets/../../escaped.txt=x"; do
    mkzip "$work/bad.zip" "ok.txt=fine" "$bad"
    sh "$updater" "$work/bad.zip" "$ended" >/dev/null 2>&1 && fail "an unsafe entry was accepted: $bad"
    [ ! -e "$work/escaped.txt" ] && [ ! -e "/tmp/absolute-$$.txt" ] || fail "an unsafe entry was written: $bad"
    [ ! -e "$work/program folder/ok.txt" ] || fail "a refused archive was partly unpacked: $bad"
done

sleep 1 &
editor=$!
sh "$updater" "$work/good.zip" "$editor" >/dev/null 2>&1 || fail "a sound archive was refused"
kill -0 "$editor" 2>/dev/null && fail "the archive was unpacked while the editor still ran"
[ "$(cat "$work/program folder/yuvo.txt")" = "new build" ] || fail "the archive was not unpacked beside the script"
[ "$(cat "$work/program folder/assets/a.txt")" = "asset" ] || fail "folders of the archive were not unpacked"
[ ! -e "$work/good.zip" ] || fail "the installed archive was left behind"
echo "1 passed, 0 failed"
