#!/bin/sh
# Runs a program against a fresh stand-in account server on 127.0.0.1:
#   run_with_server.sh SERVER CERT_DIR ACCOUNTS DATA_DIR PROGRAM [ARGS...]
# DATA_DIR is emptied first. The program gets the server's address in
# TAVREL_ACCOUNT_SERVER and its certificate as the trust anchor in
# YUVO_CA_FILE. Afterwards no file under DATA_DIR may hold a fixture password.
set -eu
server=$1 certs=$2 accounts=$3 data=$4
shift 4
rm -rf "$data"
mkdir -p "$data"
portfile="$data/.account_server_port"
"$server" --cert "$certs/cert.pem" --key "$certs/key.pem" --accounts "$accounts" --port-file "$portfile" >/dev/null &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT
tries=0
while [ ! -s "$portfile" ]; do
  tries=$((tries + 1))
  if [ "$tries" -gt 200 ] || ! kill -0 "$pid" 2>/dev/null; then echo "the account server did not start" >&2; exit 1; fi
  sleep 0.05
done
port=$(cat "$portfile")
rm -f "$portfile"
status=0
TAVREL_ACCOUNT_SERVER="https://127.0.0.1:$port" YUVO_CA_FILE="$certs/cert.pem" "$@" || status=$?
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
trap - EXIT
[ "$status" -eq 0 ] || exit "$status"
# The fixture's passwords, old and new, never reach a file.
for secret in candle-wax-7 lantern-oil-3; do
  if grep -rl -- "$secret" "$data" >&2; then echo "a file above holds a password" >&2; exit 1; fi
done
