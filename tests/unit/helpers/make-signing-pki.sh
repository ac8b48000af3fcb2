#!/usr/bin/env bash
# Makes the signature tests' own small PKI in OUTDIR: a trusted CA, an
# untrusted one, and signers that each break one rule (or none).
set -euo pipefail
out=${1:?usage: make-signing-pki.sh OUTDIR SIGNER_CN}
cn=${2:?usage: make-signing-pki.sh OUTDIR SIGNER_CN}
mkdir -p "$out"
cd "$out"
ossl() { openssl "$@" 2>/dev/null; }

ca() { # name
  ossl req -x509 -newkey rsa:2048 -nodes -keyout "$1.key" -out "$1.pem" -days 30 \
    -subj "/CN=$1" -addext basicConstraints=critical,CA:TRUE \
    -addext keyUsage=critical,keyCertSign,cRLSign
}
leaf() { # name ca cn days eku
  ossl req -newkey rsa:2048 -nodes -keyout "$1.key" -out "$1.csr" -subj "/O=Test/CN=$3"
  printf 'extendedKeyUsage=%s\nkeyUsage=critical,digitalSignature\nbasicConstraints=CA:FALSE\n' "$5" > "$1.ext"
  ossl x509 -req -in "$1.csr" -CA "$2.pem" -CAkey "$2.key" -CAcreateserial -days "$4" \
    -out "$1.pem" -extfile "$1.ext"
  rm -f "$1.csr" "$1.ext"
}

intermediate() { # name ca eku
  ossl req -newkey rsa:2048 -nodes -keyout "$1.key" -out "$1.csr" -subj "/CN=$1"
  printf 'basicConstraints=critical,CA:TRUE\nkeyUsage=critical,keyCertSign,cRLSign\nextendedKeyUsage=%s\n' "$3" \
    > "$1.ext"
  ossl x509 -req -in "$1.csr" -CA "$2.pem" -CAkey "$2.key" -CAcreateserial -days 30 -out "$1.pem" -extfile "$1.ext"
  rm -f "$1.csr" "$1.ext"
}

ca anchor
ca stranger
# CAs under the anchor that limit their usage: to code signing, and to
# server authentication (no code signing below it).
intermediate code-ca anchor codeSigning
intermediate server-ca anchor serverAuth
leaf good anchor "$cn" 30 codeSigning
leaf wrong-name anchor "Someone Else Signing" 30 codeSigning
leaf untrusted stranger "$cn" 30 codeSigning
leaf expired anchor "$cn" -1 codeSigning
leaf server-auth anchor "$cn" 30 serverAuth
leaf under-code-ca code-ca "$cn" 30 codeSigning
leaf under-server-ca server-ca "$cn" 30 codeSigning
ossl req -x509 -newkey rsa:2048 -nodes -keyout self-signed.key -out self-signed.pem -days 30 \
  -subj "/O=Test/CN=$cn" -addext extendedKeyUsage=codeSigning
