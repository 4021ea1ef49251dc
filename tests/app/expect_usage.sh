#!/bin/sh
# An unknown option prints the usage on stderr and fails.
err=$("$1" --no-such-option 2>&1 >/dev/null)
rc=$?
[ "$rc" -ne 0 ] || { echo "expected a non-zero exit status"; exit 1; }
echo "$err" | grep -q "Usage: yuvo" || { echo "expected the usage on stderr, got: $err"; exit 1; }
