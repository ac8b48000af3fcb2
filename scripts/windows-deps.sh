#!/usr/bin/env bash
# Builds the third-party libraries of the Windows build (zlib, libpng,
# GoogleTest, libcurl with Schannel; Debian ships no mingw builds of them,
# and its cpp-httplib for the tests' servers is split into a Linux library)
# from Debian's source packages at pinned versions, with the mingw-w64 -posix
# compilers, and installs them into a cache outside the checkout:
#   ${XDG_CACHE_HOME:-~/.cache}/mini-installer/mingw/<pin hash>
# The hash covers this script (the pins and the recipes), the toolchain file
# and the compiler's version, without their comments: a change to any of them
# builds anew, a second run builds nothing. Prints the folder last.
#   scripts/windows-deps.sh            build what is missing, print the folder
#   scripts/windows-deps.sh --prefix   print the folder only
#   MI_MINGW_DEPS_ROOT                 where the cache lives instead
#
# The sources come through apt-get with a private sources list (the system's
# Debian mirrors, as deb-src) and private package lists: nothing of the
# system's apt state changes. Each file must match the SHA-256 pinned here,
# so no detached signature is needed; a version the archive no longer serves
# fails here and gets a new pin.
set -euo pipefail
cd "$(dirname "$0")/.."
checkout=$PWD
toolchain=$checkout/cmake/toolchains/mingw-w64.cmake
triple=x86_64-w64-mingw32

# package=version, then each file of the source package with its SHA-256.
# The main pool's versions: the security pool's newer ones answered 404.
pins=(
  "zlib=1:1.2.13.dfsg-1"
  "  zlib_1.2.13.dfsg-1.dsc 3fa1e6b2fc525062aa88207dda52fed8e045373c809d362fe8a2bfbf7cf515a8"
  "  zlib_1.2.13.dfsg.orig.tar.bz2 71feb7947e3c00ef125f83b79a4e529bde31171e5babe48b391f06758d1ab0a1"
  "  zlib_1.2.13.dfsg-1.debian.tar.xz f66cf3d4f2d7defcd4d1fd1fb0a11ee39f1e01b42ec7d059c9dc5c1695133c44"
  "libpng1.6=1.6.39-2+deb12u5"
  "  libpng1.6_1.6.39-2+deb12u5.dsc 7b86211030a34deb6b0a2cd7e1d9db0fe92443fd30cab537fb89b1e7f7c9f188"
  "  libpng1.6_1.6.39.orig.tar.gz a00e9d2f2f664186e4202db9299397f851aea71b36a35e74910b8820e380d441"
  "  libpng1.6_1.6.39-2+deb12u5.debian.tar.xz ab14906eda9fddf14cbb1e589b9ba7439c22e233dc3c5e3cf9356c9625565a82"
  "googletest=1.12.1-0.2"
  "  googletest_1.12.1-0.2.dsc cc90251040c145be18d5090787d9ec79e48217c6cef3ae78eb20f0e31551404c"
  "  googletest_1.12.1.orig.tar.gz 81964fe578e9bd7c94dfdb09c8e4d6e6759e19967e397dbea48d1c10e45d0df2"
  "  googletest_1.12.1-0.2.debian.tar.xz 03dca2d4c5d2add5afcca67a09c5664b04998ef2063b6bec0cb84563e6eef422"
  "curl=7.88.1-10+deb12u15"
  "  curl_7.88.1-10+deb12u15.dsc 2744f12e3aef161c0361743fa1b318296b122e566e47f381e4a63320fbcc23f4"
  "  curl_7.88.1.orig.tar.gz cdb38b72e36bc5d33d5b8810f8018ece1baa29a8f215b4495e495ded82bbf3c7"
  "  curl_7.88.1-10+deb12u15.debian.tar.xz 961b78bc48492c5693e4decb352ddd176f343260a8956f48b2887874048ef23b"
  "cpp-httplib=0.11.4+ds-1+deb12u1"
  "  cpp-httplib_0.11.4+ds-1+deb12u1.dsc a4dde747bbde7cc9fa62cdf50d61140a0eaefb7f1383497ef2d48daf3bf5f9ec"
  "  cpp-httplib_0.11.4+ds.orig.tar.xz 8b1a5df569003b6a4f24c68489bbda5c64aec94697bdc9ebba5d79408b2ae7eb"
  "  cpp-httplib_0.11.4+ds-1+deb12u1.debian.tar.xz a0adf8a38610806f6d94ba69839438635e5e6580775e28ff31d6a081e34f1484"
)

compiler_version=$($triple-g++-posix --version 2>/dev/null | head -1) || {
  echo "windows-deps: $triple-g++-posix is missing: run scripts/install-deps.sh windows" >&2
  exit 1
}
# Comments left out: rewording one builds nothing.
pin_hash=$( { grep -hv '^ *#' "$0" "$toolchain"; echo "$compiler_version"; } | sha256sum | cut -c1-16)
root=${MI_MINGW_DEPS_ROOT:-${XDG_CACHE_HOME:-$HOME/.cache}/mini-installer/mingw}
prefix=$root/$pin_hash
if [ "${1:-}" = --prefix ]; then
  echo "$prefix"
  exit 0
fi
[ -f "$prefix/done" ] && { echo "$prefix"; exit 0; }

mkdir -p "$root"
# Two checkouts building at once make one set, not two half ones.
exec 9>"$root/$pin_hash.lock"
flock 9
[ -f "$prefix/done" ] && { echo "$prefix"; exit 0; }

start=$SECONDS
work=$root/work-$pin_hash
rm -rf "$work" "$prefix"
# A build that fails leaves nothing half made behind.
trap 'rm -rf "$work" "$prefix"' EXIT
mkdir -p "$work/src" "$prefix/include" "$prefix/lib"
jobs=$(nproc)

# The private apt state: the system's Debian archives of this release, for
# sources. Lists are kept between runs and refreshed when a pin is not found.
codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
apt_dir=$root/apt
mkdir -p "$apt_dir/lists/partial" "$apt_dir/archives/partial"
rm -rf "$apt_dir/sources.d"
mkdir -p "$apt_dir/sources.d"
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] || continue
  # deb822 stanzas: the ones for this release's suites, as deb-src.
  awk -v rel="$codename" '
    BEGIN { RS = ""; ORS = "\n\n" }
    {
      keep = 0
      n = split($0, lines, "\n")
      for (i = 1; i <= n; i++)
        if (lines[i] ~ /^Suites:/ && lines[i] ~ ("[ \t]" rel "([ \t-]|$)")) keep = 1
      if (!keep) next
      gsub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src")
      sub(/^\n/, "")
      print
    }' "$f"
done >"$apt_dir/sources.d/debian.sources"
if [ -f /etc/apt/sources.list ]; then
  awk -v rel="$codename" \
    '$1 == "deb" && ($3 == rel || index($3, rel "-") == 1) { $1 = "deb-src"; print }' \
    /etc/apt/sources.list >"$apt_dir/sources.d/debian.list"
fi
cat "$apt_dir"/sources.d/* | grep -q '^Types: deb-src\|^deb-src' || {
  echo "windows-deps: no Debian $codename archive in the system's apt sources" >&2
  exit 1
}
apt_opts=(-o Dir::Etc::SourceList=/nonexistent -o "Dir::Etc::SourceParts=$apt_dir/sources.d"
  -o "Dir::State::Lists=$apt_dir/lists"
  -o "Dir::Cache::Archives=$apt_dir/archives" -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache=
  -o APT::Sandbox::User=root -q)

fetch() { # package=version: downloads, checks and unpacks it into $work/src/<package>
  local spec=$1 package=${1%%=*} version=${1#*=} dir=$work/dl/${1%%=*}
  mkdir -p "$dir"
  if ! (cd "$dir" && apt-get "${apt_opts[@]}" source --download-only "$spec" >/dev/null 2>&1); then
    apt-get "${apt_opts[@]}" update >/dev/null
    (cd "$dir" && apt-get "${apt_opts[@]}" source --download-only "$spec" >/dev/null) || {
      echo "windows-deps: the archive does not serve $spec: pin a version it has" >&2
      return 1
    }
  fi
  local line file sum in=0 checked=0
  for line in "${pins[@]}"; do
    if [[ $line != " "* ]]; then
      [ "$line" = "$spec" ] && in=1 || in=0
      continue
    fi
    [ $in -eq 1 ] || continue
    read -r file sum <<<"$line"
    if [ "$(sha256sum "$dir/$file" | cut -d' ' -f1)" != "$sum" ]; then
      echo "windows-deps: $file does not match its pinned SHA-256" >&2
      return 1
    fi
    checked=$((checked + 1))
  done
  [ $checked -gt 0 ] || { echo "windows-deps: no file of $spec is pinned" >&2; return 1; }
  # Every file was checked against its pin above, the .dsc's signature is not
  # needed (nor a detached one of the upstream archive).
  logged dpkg-source --no-check -x "$dir/${package}_${version#*:}.dsc" "$work/src/$package"
}

logged() { # command...: its output goes to the work folder's log, shown on failure
  "$@" >>"$work/build.log" 2>&1 || {
    tail -n 40 "$work/build.log" >&2
    echo "windows-deps: failed: $*" >&2
    return 1
  }
}

cmake_build() { # source folder, build folder, cmake options...
  local src=$1 build=$2
  shift 2
  logged cmake -S "$src" -B "$build" -G Ninja --toolchain "$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_PREFIX_PATH="$prefix" "$@"
  logged cmake --build "$build" -j "$jobs"
  logged cmake --install "$build"
}

for line in "${pins[@]}"; do
  [[ $line == " "* ]] || fetch "$line"
done

# zlib: the static library alone (libpng's). Debian's source has no win32
# makefile; the library is its fifteen C files.
zlib_objects=$work/build/zlib
mkdir -p "$zlib_objects"
# Archives without times or owners, objects without the work folder's path:
# the same bytes from every build of these pins (D is ar's default here too).
reproducible="-ffile-prefix-map=$work=."
printf '%s\n' adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast \
  inflate inftrees trees uncompr zutil |
  logged xargs -P "$jobs" -I{} $triple-gcc-posix -O2 $reproducible -c "$work/src/zlib/{}.c" -o "$zlib_objects/{}.o"
logged $triple-gcc-ar-posix rcsD "$prefix/lib/libz.a" "$zlib_objects"/*.o
cp "$work/src/zlib/zlib.h" "$work/src/zlib/zconf.h" "$prefix/include/"

cmake_build "$work/src/libpng1.6" "$work/build/libpng" -DPNG_SHARED=OFF -DPNG_STATIC=ON \
  -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DCMAKE_C_FLAGS="$reproducible" -DZLIB_INCLUDE_DIR="$prefix/include" \
  -DZLIB_LIBRARY="$prefix/lib/libz.a"

cmake_build "$work/src/googletest" "$work/build/googletest" -DBUILD_GMOCK=ON \
  -Dgtest_disable_pthreads=OFF

# libcurl with Schannel (TLS through the system's own), static, from curl's
# makefile for GCC toolchains (autotools took five times as long). Its
# settings come from the environment, where the makefile adds to them.
# Programs define CURL_STATICLIB and link ws2_32, crypt32, bcrypt. Without
# LDAP (only http and https are fetched): wldap32 would load secur32 and its
# packages at every start, where the delay-loading means it to load at its
# first use.
mkdir -p "$work/src/curl/lib/$triple" "$prefix/include/curl"
logged env CROSSPREFIX=$triple- CC=gcc-posix AR=gcc-ar-posix CFG=-schannel-sspi-ipv6 \
  CFLAGS="-O2 $reproducible" CPPFLAGS="-DCURL_STATICLIB -DCURL_DISABLE_LDAP -DCURL_DISABLE_LDAPS" \
  make -C "$work/src/curl/lib" -f Makefile.mk -j "$jobs" libcurl.a
cp "$work/src/curl/lib/libcurl.a" "$prefix/lib/"
cp "$work/src/curl/include/curl/"*.h "$prefix/include/curl/"

# cpp-httplib, for the tests' servers: upstream's single header, with
# Debian's patches applied.
cp "$work/src/cpp-httplib/httplib.h" "$prefix/include/"

touch "$prefix/done"
trap - EXIT
rm -rf "$work"
echo "windows-deps: built in $((SECONDS - start)) s" >&2
echo "$prefix"
