#!/usr/bin/env bash
# Makes the demo build's keys and certificates: a TLS CA with a loopback
# server certificate, a code-signing CA with the maker's signer, and the
# built-in cipher key and IV. Run at configure time when the folder has none.
set -euo pipefail
out=${1:?usage: demo-pki.sh OUTDIR}
mkdir -p "$out"
cd "$out"
umask 077

ossl() { openssl "$@" 2>/dev/null; }

make_ca() { # name cn
  ossl req -x509 -newkey rsa:2048 -nodes -keyout "$1.key" -out "$1.pem" \
    -days 3650 -subj "/O=Vantrelle Demo/CN=$2" \
    -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign
}

make_leaf() { # name ca cn extfile-lines...
  local name=$1 ca=$2 cn=$3; shift 3
  printf '%s\n' "$@" > "$name.ext"
  ossl req -newkey rsa:2048 -nodes -keyout "$name.key" -out "$name.csr" -subj "/O=Vantrelle Demo/CN=$cn"
  ossl x509 -req -in "$name.csr" -CA "$ca.pem" -CAkey "$ca.key" -CAcreateserial \
    -days 3650 -out "$name.pem" -extfile "$name.ext"
  rm -f "$name.csr" "$name.ext"
}

make_ca tls-ca "Vantrelle Demo TLS CA"
make_leaf tls-server tls-ca "127.0.0.1" \
  "subjectAltName=IP:127.0.0.1,DNS:localhost" "extendedKeyUsage=serverAuth" \
  "basicConstraints=CA:FALSE"

make_ca codesign-ca "Vantrelle Demo Code Signing CA"
make_leaf codesign-signer codesign-ca "Vantrelle Demo Code Signing" \
  "extendedKeyUsage=codeSigning" "keyUsage=critical,digitalSignature" \
  "basicConstraints=CA:FALSE"

# The built-in key and IV are texts of 8 and 16 printable characters; the
# settings carry their bytes in hex.
text_hex() { openssl rand -base64 "$1" | tr -d '\n' | od -An -tx1 | tr -d ' \n'; }
text_hex 6 > builtin-key.hex
text_hex 12 > builtin-iv.hex
chmod 644 ./*.pem
touch done
