#!/bin/sh
# Runs a script that must fail: non-zero status and the failing line named on stderr.
bin=$1 script=$2 want=$3
err=$("$bin" --headless --data-dir "${TMPDIR:-/tmp}/yuvo-expect-failure" --scene Empty --script "$script" 2>&1 >/dev/null)
rc=$?
[ "$rc" -ne 0 ] || { echo "expected a non-zero exit status"; exit 1; }
echo "$err" | grep -qF "$want" || { echo "expected '$want' in: $err"; exit 1; }
exit 0
