#!/usr/bin/env bash
# Installs what the build, the demo and the tests need (Debian 12).
# Does nothing when everything is already there.
#   scripts/install-deps.sh           the Debian build, the demo and its tests
#   scripts/install-deps.sh windows   the Windows cross build and its run under
#                                     wine: mingw-w64 (the -posix compilers),
#                                     wine, osslsigncode, what builds the
#                                     third-party sources (scripts/windows-deps.sh),
#                                     the Linux-side TLS front of the tests
#                                     (python3, openssl, tinyproxy), and the
#                                     ntlm_auth wine's NTLM sign-in runs (winbind)
set -euo pipefail
case ${1:-} in
  "") packages=(
  build-essential cmake ninja-build ccache mold pkg-config git openssl ca-certificates
  libwxgtk3.2-dev libcurl4-openssl-dev libssl-dev libxml2-dev libpng-dev libx11-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev libcpp-httplib-dev
  libgtk-3-dev libfontconfig-dev xvfb xauth x11-utils xdotool imagemagick xdg-utils curl
  glib-networking gsettings-desktop-schemas tinyproxy-bin dbus-daemon iproute2 osslsigncode
  clang libclang-rt-14-dev
) ;;
  windows) packages=(
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  mingw-w64-x86-64-dev mingw-w64-tools wine wine64 osslsigncode
  cmake ninja-build ccache make dpkg-dev xz-utils ca-certificates python3 openssl tinyproxy-bin winbind
) ;;
  *) echo "install-deps: unknown argument '$1' (none, or windows)" >&2; exit 2 ;;
esac
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "install-deps: run as root to install: ${missing[*]}" >&2; exit 1; }
  sudo=sudo
fi
echo "install-deps: installing ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
