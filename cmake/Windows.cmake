# The Windows cross build (cmake/toolchains/mingw-w64.cmake): the third-party
# libraries built from Debian's sources by scripts/windows-deps.sh, and wine
# to run the test programs.

# The folder follows the script's pins: a change to them asks for a new build.
execute_process(COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/windows-deps.sh --prefix
  OUTPUT_VARIABLE MI_MINGW_DEPS_DIR OUTPUT_STRIP_TRAILING_WHITESPACE
  RESULT_VARIABLE deps_rc)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/scripts/windows-deps.sh)
if(NOT deps_rc EQUAL 0 OR NOT EXISTS "${MI_MINGW_DEPS_DIR}/done")
  message(FATAL_ERROR "The Windows build's libraries are not built yet: run scripts/windows-deps.sh "
    "(scripts/build.sh windows does)")
endif()
# What was found in an older set of them is looked up again.
if(DEFINED CACHE{MI_MINGW_DEPS_FOUND_IN} AND NOT MI_MINGW_DEPS_FOUND_IN STREQUAL MI_MINGW_DEPS_DIR)
  get_cmake_property(cached CACHE_VARIABLES)
  foreach(var IN LISTS cached)
    string(FIND "${${var}}" "${MI_MINGW_DEPS_FOUND_IN}/" at)
    if(at EQUAL 0)
      unset(${var} CACHE)
    endif()
  endforeach()
endif()
set(MI_MINGW_DEPS_FOUND_IN ${MI_MINGW_DEPS_DIR} CACHE INTERNAL "the folder the libraries were found in")
list(APPEND CMAKE_FIND_ROOT_PATH ${MI_MINGW_DEPS_DIR})
list(APPEND CMAKE_PREFIX_PATH ${MI_MINGW_DEPS_DIR})
find_package(PNG REQUIRED)

include(${CMAKE_CURRENT_LIST_DIR}/WindowsReproducible.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/WindowsDebugFiles.cmake)

# libcurl with Schannel, linked in: the transport binds its functions
# directly (net/win32/curl_library.cpp) instead of opening a DLL, and the
# program needs no DLL but the system's.
find_path(MI_CURL_INCLUDE_DIR curl/curl.h REQUIRED)
find_library(MI_CURL_LIBRARY NAMES libcurl.a REQUIRED)
# Schannel's DLLs are no known DLLs: loaded at their first call, from System32.
# Winsock as well, first needed by the first transfer, not by the window.
include(${CMAKE_SOURCE_DIR}/cmake/WindowsDelayLoad.cmake)
mi_delay_loaded(MI_CURL_DELAY_LOADED crypt32 bcrypt secur32 ws2_32)
add_library(mi::curl STATIC IMPORTED)
set_target_properties(mi::curl PROPERTIES IMPORTED_LOCATION ${MI_CURL_LIBRARY}
  INTERFACE_INCLUDE_DIRECTORIES ${MI_CURL_INCLUDE_DIR}
  INTERFACE_COMPILE_DEFINITIONS CURL_STATICLIB
  INTERFACE_LINK_LIBRARIES "advapi32;${MI_CURL_DELAY_LOADED}")

# The tests' HTTP servers: cpp-httplib's single header (Debian's package
# splits it into a Linux library).
find_path(MI_HTTPLIB_INCLUDE_DIR httplib.h REQUIRED)
add_library(mi_httplib INTERFACE)
target_include_directories(mi_httplib INTERFACE ${MI_HTTPLIB_INCLUDE_DIR})
target_link_libraries(mi_httplib INTERFACE ws2_32)
add_library(mi::httplib ALIAS mi_httplib)

# Test programs run under wine, in a prefix of this build folder's own.
find_program(MI_WINE wine REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/scripts/wine-run.sh ${CMAKE_BINARY_DIR}/wineprefix)
