#!/usr/bin/env bash
# Makes the Authenticode tests' programs in OUTDIR from one unsigned PE
# program: signed by each signer of the signature tests' PKI, and signed
# files spoilt after signing (a changed code byte, bytes appended, a
# certificate table entry of another type or revision).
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

sign() { # signer ca output [digest]
  cat "pki/$1.pem" ${2:+"pki/$2.pem"} > "$1.chain.pem"
  osslsigncode sign -certs "$1.chain.pem" -key "pki/$1.key" -h "${4:-sha256}" -in "$program" -out "$3" >/dev/null
  rm -f "$1.chain.pem"
}
u32() { od -An -tu4 -j "$2" -N4 "$1" | tr -d ' '; }
# Writes the 16-bit value at offset of file.
put16() { # file offset value
  printf "$(printf '\\%03o\\%03o' $(($3 & 255)) $(($3 >> 8)))" |
    dd of="$1" bs=1 seek="$2" conv=notrunc status=none
}

cp "$program" unsigned.exe
sign good anchor good.exe
sign wrong-name anchor wrong-name.exe
sign untrusted stranger untrusted.exe
sign server-auth anchor server-auth.exe
sign expired anchor expired.exe
sign self-signed "" self-signed.exe
sign good anchor sha1.exe sha1
sign good anchor md5.exe md5
sign good anchor sha512.exe sha512
sign under-code-ca code-ca under-code-ca.exe
sign under-server-ca server-ca under-server-ca.exe

# One byte of the code section, flipped.
text_at=$(x86_64-w64-mingw32-objdump -h good.exe | awk '$2 == ".text" { print $6; exit }')
text_at=$((16#$text_at))
byte=$(od -An -tu1 -j $((text_at + 16)) -N1 good.exe | tr -d ' ')
cp good.exe changed-code.exe
printf "$(printf '\\%03o' $((byte ^ 1)))" |
  dd of=changed-code.exe bs=1 seek=$((text_at + 16)) conv=notrunc status=none

# The certificate table's one entry said to be an X.509 certificate, and a
# revision 1 entry (a PE32+ program: the table's directory entry is the
# fifth after the optional header's first 112 bytes).
table_at=$(u32 good.exe $(($(u32 good.exe 60) + 24 + 112 + 4 * 8)))
cp good.exe x509-entry.exe
put16 x509-entry.exe $((table_at + 6)) 1
cp good.exe revision-1-entry.exe
put16 revision-1-entry.exe $((table_at + 4)) 256

cp good.exe trailing-data.exe
head -c 4096 /dev/zero >> trailing-data.exe
touch done
