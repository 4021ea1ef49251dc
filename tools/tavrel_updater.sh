#!/bin/sh
# Installs a downloaded editor update once the editor has quit.
#   tavrel_updater.sh ARCHIVE EDITOR_PID
# The editor checked the archive (size, SHA-256, signed manifest) before
# starting this script. The archive is unpacked next to this script, over the
# program, after the editor process has ended.
set -eu

if [ "$#" -ne 2 ]; then
    echo "usage: $0 ARCHIVE EDITOR_PID" >&2
    exit 2
fi
archive=$1
pid=$2
case "$pid" in ''|*[!0-9]*) echo "tavrel_updater: bad process id: $pid" >&2; exit 2 ;; esac
[ -f "$archive" ] || { echo "tavrel_updater: no archive at $archive" >&2; exit 1; }

# Refuse archive entries that would land outside the program folder.
if unzip -Z1 -- "$archive" | grep -Eq '(^/|(^|/)\.\.(/|$))'; then
    echo "tavrel_updater: the archive holds unsafe paths" >&2
    exit 1
fi

# Wait up to a minute for the editor to quit.
n=0
while kill -0 "$pid" 2>/dev/null; do
    n=$((n + 1))
    [ "$n" -le 600 ] || { echo "tavrel_updater: the editor is still running" >&2; exit 1; }
    sleep 0.1
done

target=$(cd "$(dirname "$0")" && pwd)
unzip -o -q -- "$archive" -d "$target"
rm -f -- "$archive"
echo "tavrel_updater: installed into $target"
