#!/bin/sh
# A throw-away self-signed certificate for 127.0.0.1 (it is its own trust
# anchor) and its key, made fresh in the build tree; never committed.
#   make_test_cert.sh OUT_DIR
set -eu
out=$1
mkdir -p "$out"
umask 077
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes \
  -keyout "$out/key.pem.tmp" -out "$out/cert.pem.tmp" -days 365 -subj "/CN=127.0.0.1" \
  -addext "subjectAltName=IP:127.0.0.1" -addext "basicConstraints=critical,CA:TRUE" 2>/dev/null
mv "$out/key.pem.tmp" "$out/key.pem"
mv "$out/cert.pem.tmp" "$out/cert.pem"
