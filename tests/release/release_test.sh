#!/usr/bin/env bash
# release_test.sh CHECKOUT DEMO_PKI_DIR
# Copies the checkout's files (committed or not) twice, to folders of
# different paths, and there:
#   - a release configure left with the example's placeholders, and one with
#     demo values, fail naming each setting concerned;
#   - scripts/release.sh signs with a throwaway PKCS#12 key: the program
#     verifies against the throwaway CA, carries no debug sections, time stamp
#     or build path, and its record and checksum are true;
#   - a second release.sh, later and elsewhere, builds the same unsigned bytes
#     and the same debug file, and refuses a signature that does not chain to
#     the CA it is given.
# MI_KEEP_TEST_FILES=1 keeps the copies and builds in /tmp for a look.
set -euo pipefail
checkout=$1 demo_pki=$2
work=$(mktemp -d /tmp/mi-release-test-XXXXXX)
trap '[ -n "${MI_KEEP_TEST_FILES:-}" ] || rm -rf "$work"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

copy_checkout() { # destination
  mkdir -p "$1"
  (cd "$checkout" && git ls-files -z --cached --others --exclude-standard |
    tar --null -T - --ignore-failed-read -cf - 2>/dev/null) | tar -C "$1" -xf -
}
a=$work/a/mini-installer
b=$work/b/a-longer/path-elsewhere
copy_checkout "$a"
copy_checkout "$b"
export SOURCE_DATE_EPOCH=$(git -C "$checkout" log -1 --format=%ct)

# The throwaway PKI: a CA, a code-signing certificate under it in a PKCS#12
# file with a password, and another CA that signed nothing. Made once per
# user, as the demo keys are: the CA is built into the program, so a new one
# each run would keep the first build from the compiler cache.
pki=${XDG_CACHE_HOME:-$HOME/.cache}/mini-installer/release-test-pki
mkdir -p "$(dirname "$pki")"
exec 9>"$pki.lock"
flock 9
if [ ! -f "$pki/done" ]; then
  rm -rf "$pki"
  mkdir -p "$pki"
  (
    cd "$pki"
    ca() { # name
      openssl req -x509 -newkey rsa:2048 -nodes -keyout "$1.key" -out "$1.pem" -days 3650 \
        -subj "/CN=Throwaway $1" -addext basicConstraints=critical,CA:TRUE \
        -addext keyUsage=critical,keyCertSign,cRLSign 2>/dev/null
    }
    ca ca
    ca other-ca
    openssl req -newkey rsa:2048 -nodes -keyout signer.key -out signer.csr \
      -subj "/CN=Throwaway Release Signer" 2>/dev/null
    printf 'basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=codeSigning\n' >ext
    openssl x509 -req -in signer.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 3650 \
      -extfile ext -out signer.pem 2>/dev/null
    openssl pkcs12 -export -inkey signer.key -in signer.pem -certfile ca.pem \
      -passout pass:throwaway-password -out signer.p12
    touch done
  )
fi
exec 9>&-

# Fixed, for the compiler cache too: "RelTest!" and "Release-Test-IV!".
key=52656c5465737421
iv=52656c656173652d546573742d495621
cat >"$work/settings.cmake" <<EOF
set(MI_SERVICE_HOST "download.merquill.test" CACHE STRING "")
set(MI_SITE_HOST "www.merquill.test" CACHE STRING "")
set(MI_SITE_TLS_HOST "www.merquill.test" CACHE STRING "")
set(MI_AD_HOST "ads.merquill.test:8080" CACHE STRING "")
set(MI_COLLECT_HOST "collect.merquill.test" CACHE STRING "")
set(MI_TRACKING_ID "UA-98765432-1" CACHE STRING "")
set(MI_BUILTIN_KEY "$key" CACHE STRING "")
set(MI_BUILTIN_IV "$iv" CACHE STRING "")
set(MI_EXPECTED_SIGNER "Throwaway Setup Signer" CACHE STRING "")
set(MI_SIGNER_TRUST_ANCHOR "$pki/ca.pem" CACHE FILEPATH "")
EOF

# Configures that must fail, with the settings each must name and those it
# must not.
cat >"$work/demo-values.cmake" <<EOF
include($work/settings.cmake)
set(MI_SERVICE_HOST "127.0.0.1:24443" CACHE STRING "" FORCE)
set(MI_TRACKING_ID "UA-12345678-1" CACHE STRING "" FORCE)
set(MI_BUILTIN_KEY "$(cat "$demo_pki/builtin-key.hex")" CACHE STRING "" FORCE)
set(MI_SIGNER_TRUST_ANCHOR "$demo_pki/codesign-ca.pem" CACHE FILEPATH "" FORCE)
EOF
placeholders="MI_SERVICE_HOST MI_SITE_HOST MI_SITE_TLS_HOST MI_AD_HOST MI_COLLECT_HOST MI_TRACKING_ID
  MI_BUILTIN_KEY MI_BUILTIN_IV MI_EXPECTED_SIGNER MI_SIGNER_TRUST_ANCHOR"
refusals=(
  "$a/cmake/maker-settings.example.cmake|$placeholders|MI_KNOWN_SIGNER_CERTS MI_EXTRA_TLS_ANCHOR"
  "$work/demo-values.cmake|MI_SERVICE_HOST MI_TRACKING_ID MI_BUILTIN_KEY MI_SIGNER_TRUST_ANCHOR|MI_SITE_HOST MI_BUILTIN_IV MI_EXPECTED_SIGNER"
)
for case in "${refusals[@]}"; do
  IFS='|' read -r settings named unnamed <<<"$case"
  rm -rf "$a/build"
  if (cd "$a" && cmake --preset windows-release -C "$settings") >"$work/refused.log" 2>&1; then
    fail "a release configure with $(basename "$settings") succeeded"
  fi
  for name in $named; do
    grep -qE "^ +$name " "$work/refused.log" || { cat "$work/refused.log"; fail "$(basename "$settings"): $name not named"; }
  done
  for name in $unnamed; do
    ! grep -qE "^ +$name " "$work/refused.log" || { cat "$work/refused.log"; fail "$(basename "$settings"): $name named"; }
  done
done
grep -q "$key" "$work/refused.log" && fail "the built-in key was shown"
echo "release configures with placeholders and demo values refused, each named"

start=$SECONDS
MI_SIGN_PASSWORD=throwaway-password "$a/scripts/release.sh" --settings "$work/settings.cmake" \
  --pkcs12 "$pki/signer.p12" --out "$work/out-a" </dev/null
echo "first release built and signed in $((SECONDS - start)) s"

out=$work/out-a
unsigned=$a/build/windows-release/mini-installer.exe
(cd "$out" && sha256sum -c --quiet mini-installer.exe.sha256) || fail "the checksum file is wrong"
osslsigncode verify -in "$out/mini-installer.exe" -CAfile "$pki/ca.pem" -ignore-cdp >"$work/verify.log" 2>&1 ||
  { cat "$work/verify.log"; fail "the released program does not verify"; }
! osslsigncode verify -in "$out/mini-installer.exe" -CAfile "$pki/other-ca.pem" -ignore-cdp >/dev/null 2>&1 ||
  fail "the released program verifies against a CA that signed nothing"
# Read whole before matching: grep -q ending early would break the pipe.
objdump() { x86_64-w64-mingw32-objdump "$@"; }
sections=$(objdump -h "$out/mini-installer.exe")
! grep -q ' \.debug_' <<<"$sections" || fail "the program carries debug sections"
grep -q ' \.gnu_debuglink ' <<<"$sections" || fail "the program names no debug file"
grep -q ' \.debug_info ' <<<"$(objdump -h "$out/mini-installer.exe.debug")" ||
  fail "the debug file holds no debug information"
stamp=$(objdump -p "$unsigned" | grep '^Time/Date')
grep -q 'Thu Jan  1 00:00:00 1970' <<<"$stamp" || fail "the program carries a link time: $stamp"
for file in "$out/mini-installer.exe" "$out/mini-installer.exe.debug"; do
  ! grep -q -a -e "$work" -e "$HOME/" "$file" || fail "$(basename "$file") holds a build path"
done

record=$out/build-record.txt
cat "$record"
sum() { sha256sum "$1" | cut -d' ' -f1; }
fingerprint=$(openssl x509 -in "$pki/ca.pem" -noout -fingerprint -sha256 | cut -d= -f2)
while IFS= read -r line; do
  grep -qF -- "$line" "$record" || fail "the record lacks \"$line\""
done <<EOF
for Windows x86-64
source date: $SOURCE_DATE_EPOCH
compiler: $(x86_64-w64-mingw32-g++-posix --version | head -1)
library: curl=
library: libpng1.6=
library: zlib=
  MI_SERVICE_HOST = download.merquill.test
  MI_AD_HOST = ads.merquill.test:8080
  MI_TRACKING_ID = UA-98765432-1
  MI_EXPECTED_SIGNER = Throwaway Setup Signer
  MI_SIGNER_TRUST_ANCHOR = CN = Throwaway ca (SHA-256 $fingerprint)
signed by: /CN=Throwaway Release Signer
time-stamped by: none
unsigned program sha256: $(sum "$unsigned")
signed program sha256: $(sum "$out/mini-installer.exe")
debug information sha256: $(sum "$out/mini-installer.exe.debug")
EOF
! grep -qi -e "$key" -e "$iv" "$record" || fail "the record shows the built-in key or IV"

# Later, elsewhere: the same bytes; a signature checked against another CA
# is refused, and the release folder stays empty.
start=$SECONDS
if MI_SIGN_PASSWORD=throwaway-password "$b/scripts/release.sh" --settings "$work/settings.cmake" \
  --pkcs12 "$pki/signer.p12" --ca "$pki/other-ca.pem" --out "$work/out-b" </dev/null 2>"$work/b.log"; then
  fail "release.sh accepted a signature that does not chain to the CA given"
fi
cat "$work/b.log"
grep -q "does not verify against" "$work/b.log" || fail "release.sh failed for another reason"
[ -z "$(ls -A "$work/out-b" 2>/dev/null)" ] || fail "a refused release left files"
echo "second release built in $((SECONDS - start)) s, its signature refused"
cmp "$unsigned" "$b/build/windows-release/mini-installer.exe" || fail "two builds differ"
cmp "$unsigned.debug" "$b/build/windows-release/mini-installer.exe.debug" || fail "two debug files differ"
# How a user checks the published program against a build of its commit.
osslsigncode extract-data -h sha256 -in "$out/mini-installer.exe" -out "$work/published.digest" >/dev/null
osslsigncode extract-data -h sha256 -in "$b/build/windows-release/mini-installer.exe" -out "$work/built.digest" >/dev/null
cmp "$work/published.digest" "$work/built.digest" || fail "the published program's digest is not the build's"
echo "two builds of one source, in two folders at two times: the same bytes"
