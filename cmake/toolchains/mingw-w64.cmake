# Cross build for Windows x86-64 with Debian's mingw-w64. The -posix compilers:
# the -win32 ones have no std::thread or std::mutex. The runtime is linked
# statically, so the programs need nothing but the system's own DLLs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(MI_MINGW_TRIPLE x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${MI_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MI_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${MI_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${MI_MINGW_TRIPLE}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${MI_MINGW_TRIPLE}-gcc-ranlib-posix CACHE FILEPATH "")

# Headers and libraries come from mingw's own tree and from the folders the
# build adds (the third-party libraries built from source); programs run here.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${MI_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# libstdc++, libgcc and winpthread linked in.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
