#!/usr/bin/env bash
# Builds the Windows release of mini-installer.exe from a clean build folder
# (preset windows-release, the maker's settings file), signs it with the
# maker's code-signing key through osslsigncode, checks the signature against
# the maker's chain, and writes the release folder:
#   mini-installer.exe          the signed program
#   mini-installer.exe.sha256   its SHA-256 (sha256sum -c reads it)
#   mini-installer.exe.debug    its debug information (.gnu_debuglink)
#   build-record.txt            commit, tools, libraries, the settings that
#                               are not secret, the checksums
#
#   scripts/release.sh --settings FILE --pkcs12 FILE [options]
#   scripts/release.sh --settings FILE --pkcs11-module MODULE --key URI --certs PEM [options]
# Options:
#   --settings FILE       the maker's settings (cmake/maker-settings.example.cmake)
#   --pkcs12 FILE         key and certificates in a PKCS#12 (.pfx) file
#   --pkcs11-module SO    a hardware token's PKCS#11 module, with --key (its
#                         pkcs11: URI) and --certs (the signer's chain, PEM);
#   --pkcs11-engine SO    OpenSSL's PKCS#11 engine, where not the default one
#   --timestamp URL       an RFC 3161 time-stamp server (again for a second one)
#   --timestamp-ca PEM    the time-stamp server's CA, for the check
#   --ca PEM              the CA the signature must chain to (default: the
#                         settings' MI_SIGNER_TRUST_ANCHOR)
#   --out DIR             the release folder, new or empty (default:
#                         build/windows-release-out)
# MI_SIGN_PASSWORD holds the PKCS#12 file's password or the token's PIN
# (empty: the token's URI or module gives it); when it is unset, it is asked
# for on the terminal. It never reaches a command line. SOURCE_DATE_EPOCH, when set, is the build's date (default: the
# commit's).
set -euo pipefail
checkout=$(realpath -- "$(dirname "$0")/..")

die() { echo "release: $*" >&2; exit 1; }
usage() { sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//' >&2; exit 2; }
absolute() { [ -e "$1" ] || die "$1: no such file"; realpath -- "$1"; }

settings="" pkcs12="" module="" engine="" key="" certs="" ca="" ts_ca=""
out=$checkout/build/windows-release-out
timestamps=() timestamp_urls=()
while [ $# -gt 0 ]; do
  [ $# -ge 2 ] || usage
  case $1 in
    --settings) settings=$(absolute "$2") ;;
    --pkcs12) pkcs12=$(absolute "$2") ;;
    --pkcs11-module) module=$2 ;;
    --pkcs11-engine) engine=$2 ;;
    --key) key=$2 ;;
    --certs) certs=$(absolute "$2") ;;
    --timestamp) timestamps+=(-ts "$2"); timestamp_urls+=("$2") ;;
    --timestamp-ca) ts_ca=$(absolute "$2") ;;
    --ca) ca=$(absolute "$2") ;;
    --out) out=$2 ;;
    *) usage ;;
  esac
  shift 2
done
[ -n "$settings" ] || die "--settings is required (cmake/maker-settings.example.cmake)"
if [ -n "$pkcs12" ]; then
  [ -z "$module" ] || die "--pkcs12 or --pkcs11-module, not both"
  signer=(-pkcs12 "$pkcs12")
elif [ -n "$module" ]; then
  [ -n "$key" ] && [ -n "$certs" ] || die "--pkcs11-module needs --key and --certs"
  signer=(-pkcs11module "$module" -key "$key" -certs "$certs")
  [ -z "$engine" ] || signer=(-pkcs11engine "$engine" "${signer[@]}")
else
  die "a key is required: --pkcs12 FILE or --pkcs11-module MODULE --key URI --certs PEM"
fi
out=$(realpath -m -- "$out")
cd "$checkout"
command -v osslsigncode >/dev/null || die "osslsigncode is missing: run scripts/install-deps.sh windows"

# An earlier release is never written over.
if [ -e "$out" ] && [ -n "$(ls -A -- "$out")" ]; then
  die "$out is not empty: give another --out"
fi

# The commit, and the date that stands for the build's.
commit=unknown
if git rev-parse --git-dir >/dev/null 2>&1; then
  commit=$(git rev-parse HEAD)
  if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
    commit="$commit (with changes not committed)"
  fi
  export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
fi
[ -n "${SOURCE_DATE_EPOCH:-}" ] || die "not a git checkout: set SOURCE_DATE_EPOCH"

# The password, asked for before the build so that nobody waits for it.
password=${MI_SIGN_PASSWORD-}
if [ -z "${MI_SIGN_PASSWORD+set}" ]; then
  [ -r /dev/tty ] || die "set MI_SIGN_PASSWORD, or run on a terminal to be asked"
  what="password of $(basename -- "$pkcs12")"
  [ -z "$module" ] || what="PIN of the token"
  read -rs -p "release: $what: " password </dev/tty
  echo >&2
fi

build=build/windows-release
start=$SECONDS
scripts/install-deps.sh windows
scripts/windows-deps.sh >/dev/null
. scripts/compiler-cache.sh
rm -rf "$build"
mkdir -p "$build"
cmake --preset windows-release -C "$settings" "${MI_CACHE_LAUNCHER[@]}" >"$build/configure.log" 2>&1 || {
  cat "$build/configure.log" >&2
  die "the configure failed"
}
cmake --build "$build" --target mini-installer >"$build/build.log" 2>&1 || {
  tail -n 40 "$build/build.log" >&2
  die "the build failed"
}
unsigned=$build/mini-installer.exe
echo "release: built in $((SECONDS - start)) s" >&2

mkdir -p "$out"
setting() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
[ -n "$ca" ] || ca=$(setting MI_SIGNER_TRUST_ANCHOR)

# Signed into the build folder first: the release folder only ever holds a
# program whose signature was checked.
signed=$build/mini-installer-signed.exe
# The password through a pipe, never on a command line or on disk.
if [ -n "$password" ] || [ -n "$pkcs12" ]; then
  signer+=(-readpass -)
fi
printf %s "$password" | osslsigncode sign "${signer[@]}" -h sha256 "${timestamps[@]}" \
  -in "$unsigned" -out "$signed" >"$build/sign.log" 2>&1 || {
  cat "$build/sign.log" >&2
  die "signing failed"
}
unset password
verify=(-CAfile "$ca" -ignore-cdp)
[ -z "$ts_ca" ] || verify+=(-TSA-CAfile "$ts_ca")
osslsigncode verify "${verify[@]}" -in "$signed" >"$build/verify.log" 2>&1 || {
  cat "$build/verify.log" >&2
  die "the signature does not verify against $ca"
}
# The signature covers every byte of the program it was given.
digest() { osslsigncode extract-data -h sha256 -in "$1" -out "$2" >/dev/null; }
digest "$unsigned" "$build/unsigned.digest"
digest "$signed" "$build/signed.digest"
cmp -s "$build/unsigned.digest" "$build/signed.digest" || die "the signed program is not the built one"

cp "$signed" "$out/mini-installer.exe"
cp "$unsigned.debug" "$out/mini-installer.exe.debug"
(cd "$out" && sha256sum mini-installer.exe >mini-installer.exe.sha256)

sum() { sha256sum "$1" | cut -d' ' -f1; }
fingerprints() { # PEM file: each certificate's SHA-256 fingerprint and subject
  [ -n "$1" ] || { echo "none"; return; }
  local f certs=$build/certs
  rm -rf "$certs" && mkdir "$certs"
  awk '/-----BEGIN CERTIFICATE-----/ { n++; on = 1 }
    on { print > (dir "/" n ".pem") }
    /-----END CERTIFICATE-----/ { on = 0 }' dir="$certs" "$1"
  for f in "$certs"/*.pem; do
    [ -f "$f" ] || continue
    echo "$(openssl x509 -in "$f" -noout -subject -nameopt oneline | sed 's/^subject=//')" \
      "(SHA-256 $(openssl x509 -in "$f" -noout -fingerprint -sha256 | cut -d= -f2))"
    rm -f "$f"
  done
}
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
{
  echo "mini-installer $version for Windows x86-64"
  echo "commit: $commit"
  echo "source date: $SOURCE_DATE_EPOCH ($(date -u -d "@$SOURCE_DATE_EPOCH" +%FT%TZ))"
  echo "built: $(date -u +%FT%TZ)"
  echo "compiler: $(x86_64-w64-mingw32-g++-posix --version | head -1)"
  echo "binutils: $(x86_64-w64-mingw32-ld --version | head -1)"
  echo "mingw-w64 runtime: $(dpkg-query -W -f='${Version}' mingw-w64-x86-64-dev 2>/dev/null || echo unknown)"
  echo "cmake: $(cmake --version | head -1)"
  echo "osslsigncode: $(osslsigncode --version 2>&1 | head -1 | sed 's/, using:$//')"
  # The libraries linked into the program, at the versions pinned.
  grep -oE '^  "(zlib|libpng1\.6|curl)=[^"]+' scripts/windows-deps.sh | sed 's/^  "/library: /'
  echo "settings:"
  for name in MI_SERVICE_HOST MI_SITE_HOST MI_SITE_TLS_HOST MI_AD_HOST MI_COLLECT_HOST \
    MI_TRACKING_ID MI_EXPECTED_SIGNER; do
    echo "  $name = $(setting $name)"
  done
  for name in MI_SIGNER_TRUST_ANCHOR MI_KNOWN_SIGNER_CERTS MI_EXTRA_TLS_ANCHOR; do
    fingerprints "$(setting $name)" | sed "s/^/  $name = /"
  done
  echo "  MI_BUILTIN_KEY, MI_BUILTIN_IV: given, secret, not recorded"
  echo "signed by: $(osslsigncode verify "${verify[@]}" -in "$signed" 2>/dev/null |
    sed -n 's/^[[:space:]]*Subject: //p' | head -1)"
  if [ ${#timestamps[@]} -gt 0 ]; then
    echo "time-stamped by: ${timestamp_urls[*]}"
  else
    echo "time-stamped by: none"
  fi
  echo "unsigned program sha256: $(sum "$unsigned")"
  echo "signed program sha256: $(sum "$out/mini-installer.exe")"
  echo "debug information sha256: $(sum "$out/mini-installer.exe.debug")"
} >"$out/build-record.txt"
echo "release: $out" >&2
