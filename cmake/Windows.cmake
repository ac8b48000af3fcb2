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
list(APPEND CMAKE_FIND_ROOT_PATH ${MI_MINGW_DEPS_DIR})
list(APPEND CMAKE_PREFIX_PATH ${MI_MINGW_DEPS_DIR})
find_package(PNG REQUIRED)

# Test programs run under wine, in a prefix of this build folder's own.
find_program(MI_WINE wine REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/scripts/wine-run.sh ${CMAKE_BINARY_DIR}/wineprefix)
