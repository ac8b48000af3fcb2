#!/usr/bin/env bash
# Makes the Windows flow tests' setups in OUTDIR: the signing PKI, and each
# given program signed by the expected signer (with the trusted CA beside
# it) as signed-NAME, and copied unsigned as NAME.
set -euo pipefail
out=${1:?usage: make-flow-setups.sh OUTDIR SIGNER_CN PROGRAM.exe...}
cn=${2:?usage: make-flow-setups.sh OUTDIR SIGNER_CN PROGRAM.exe...}
shift 2
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$out"
mkdir -p "$out"
bash "$here/../../unit/helpers/make-signing-pki.sh" "$out/pki" "$cn"
cat "$out/pki/good.pem" "$out/pki/anchor.pem" > "$out/chain.pem"
for program in "$@"; do
  name=$(basename "$program")
  cp "$program" "$out/$name"
  osslsigncode sign -certs "$out/chain.pem" -key "$out/pki/good.key" -h sha256 \
    -in "$program" -out "$out/signed-$name" >/dev/null
done
rm -f "$out/chain.pem"
touch "$out/done"
