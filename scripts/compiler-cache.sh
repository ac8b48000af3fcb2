# Sourced by the build: ccache, where installed, shared by every checkout of
# this machine. Paths below the checkout are hashed as relative ones and the
# build folder's own path is left out, so a fresh clone in another folder
# (CI's) reuses the objects of the build before it. Sets MI_CACHE_LAUNCHER.
MI_CACHE_LAUNCHER=()
cache_home=${XDG_CACHE_HOME:-${HOME:+$HOME/.cache}}
if command -v ccache >/dev/null && [ -n "${CCACHE_DIR:-$cache_home}" ]; then
  export CCACHE_DIR=${CCACHE_DIR:-$cache_home/ccache}
  export CCACHE_BASEDIR=$PWD
  export CCACHE_NOHASHDIR=true
  export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-8G}
  MI_CACHE_LAUNCHER=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
