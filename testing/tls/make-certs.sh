#!/usr/bin/env bash
# Makes the local test CA and the loopback server certificates the local peers serve with.
#   <out>/ca.pem, ca.key                 the test CA (the app's CA file setting points here)
#   <out>/server.pem, server.key         localhost / 127.0.0.1 / ::1, signed by the test CA
#   <out>/rogue-ca.pem, rogue-server.pem, rogue-server.key   same names, signed by another CA (must be refused)
#   <out>/api-token                      the static API token the sandbox expects (128 hex characters)
# Idempotent and safe to run from parallel tests (flock).
set -euo pipefail
out="${1:-$(cd "$(dirname "$0")/.." && pwd)/certs}"
mkdir -p "$out"
exec 9>"$out/.lock"
flock 9
if [ ! -s "$out/api-token" ]; then
  (umask 077 && openssl rand -hex 64 > "$out/api-token.new" && mv "$out/api-token.new" "$out/api-token")
fi
[ -s "$out/server.pem" ] && [ -s "$out/rogue-server.pem" ] && exit 0

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
cat > "$tmp/san.ext" <<'EXT'
basicConstraints=CA:FALSE
keyUsage=digitalSignature,keyEncipherment
extendedKeyUsage=serverAuth
subjectAltName=DNS:localhost,IP:127.0.0.1,IP:::1
EXT

make_ca() {  # name subject
  openssl req -x509 -newkey rsa:2048 -nodes -sha256 -days 3650 -subj "/CN=$2" \
    -keyout "$tmp/$1.key" -out "$tmp/$1.pem" 2>/dev/null
}
make_server() {  # ca prefix
  openssl req -newkey rsa:2048 -nodes -sha256 -subj "/CN=localhost" \
    -keyout "$tmp/$2.key" -out "$tmp/$2.csr" 2>/dev/null
  openssl x509 -req -in "$tmp/$2.csr" -CA "$tmp/$1.pem" -CAkey "$tmp/$1.key" -CAcreateserial \
    -days 3650 -sha256 -extfile "$tmp/san.ext" -out "$tmp/$2.pem" 2>/dev/null
}

make_ca ca "Quillnet local test CA"
make_server ca server
make_ca rogue-ca "Some other CA"
make_server rogue-ca rogue-server
chmod 600 "$tmp"/*.key
for f in ca.pem ca.key server.pem server.key rogue-ca.pem rogue-server.pem rogue-server.key; do
  mv "$tmp/$f" "$out/$f"
done
