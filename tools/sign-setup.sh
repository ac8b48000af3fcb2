#!/usr/bin/env bash
# Signs a setup program: appends a detached CMS signature of its bytes in the
# layout of signed kernel modules (content, DER signature, 12-byte trailer,
# "~Module signature appended~\n"), which the installer checks before it runs
# a downloaded setup.
set -euo pipefail

usage() {
  echo "usage: sign-setup.sh IN OUT SIGNER_PEM SIGNER_KEY [--no-certs]" >&2
  exit 2
}
[ $# -eq 4 ] || [ $# -eq 5 ] || usage
in=$1 out=$2 cert=$3 key=$4
cms_extra=()
if [ $# -eq 5 ]; then
  [ "$5" = --no-certs ] || usage
  cms_extra=(-nocerts)
fi

out_dir=$(dirname -- "$out")
tmp=$(mktemp -d "$out_dir/.sign-setup.XXXXXX")
trap 'rm -rf -- "$tmp"' EXIT

openssl cms -sign -binary -noattr -md sha256 -outform DER \
  -in "$in" -signer "$cert" -inkey "$key" "${cms_extra[@]}" -out "$tmp/signature.der"

len=$(stat -c %s -- "$tmp/signature.der")
byte() { printf "\\$(printf %03o "$1")"; }
{
  cat -- "$in" "$tmp/signature.der"
  # algorithm, hash, id type (2: PKCS#7), signer length, key id length, pad x3
  printf '\000\000\002\000\000\000\000\000'
  byte $((len >> 24 & 255)); byte $((len >> 16 & 255)); byte $((len >> 8 & 255)); byte $((len & 255))
  printf '~Module signature appended~\n'
} > "$tmp/signed"
chmod --reference="$in" -- "$tmp/signed"
mv -f -- "$tmp/signed" "$out"
