#!/usr/bin/env bash
# Makes the Authenticode tests' programs in OUTDIR from one unsigned PE
# program: signed by each signer of the signature tests' PKI, and signed
# files spoilt after signing (a changed code byte, bytes appended).
set -euo pipefail
out=${1:?usage: make-authenticode-fixtures.sh OUTDIR PROGRAM.exe SIGNER_CN}
program=${2:?usage: make-authenticode-fixtures.sh OUTDIR PROGRAM.exe SIGNER_CN}
cn=${3:?usage: make-authenticode-fixtures.sh OUTDIR PROGRAM.exe SIGNER_CN}
here=$(cd "$(dirname "$0")" && pwd)
program=$(realpath "$program")
rm -rf "$out"
mkdir -p "$out"
bash "$here/make-signing-pki.sh" "$out/pki" "$cn"
cd "$out"

sign() { # signer ca output
  cat "pki/$1.pem" ${2:+"pki/$2.pem"} > "$1.chain.pem"
  osslsigncode sign -certs "$1.chain.pem" -key "pki/$1.key" -h sha256 -in "$program" -out "$3" >/dev/null
  rm -f "$1.chain.pem"
}

cp "$program" unsigned.exe
sign good anchor good.exe
sign wrong-name anchor wrong-name.exe
sign untrusted stranger untrusted.exe
sign server-auth anchor server-auth.exe
sign expired anchor expired.exe
sign self-signed "" self-signed.exe

# One byte of the code section, flipped.
text_at=$(x86_64-w64-mingw32-objdump -h good.exe | awk '$2 == ".text" { print $6; exit }')
text_at=$((16#$text_at))
byte=$(od -An -tu1 -j $((text_at + 16)) -N1 good.exe | tr -d ' ')
cp good.exe changed-code.exe
printf "$(printf '\\%03o' $((byte ^ 1)))" |
  dd of=changed-code.exe bs=1 seek=$((text_at + 16)) conv=notrunc status=none

cp good.exe trailing-data.exe
head -c 4096 /dev/zero >> trailing-data.exe
touch done
