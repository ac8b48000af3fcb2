# Checked builds: MI_SANITIZE=address (with undefined behaviour) or thread for
# the whole test suite, MI_FUZZ=ON (clang) for the libFuzzer targets in fuzz/.
set(MI_SANITIZE "" CACHE STRING "address (with undefined) or thread; empty for none")
set_property(CACHE MI_SANITIZE PROPERTY STRINGS "" address thread)
option(MI_FUZZ "Build the libFuzzer targets (clang)" OFF)

if(MI_SANITIZE STREQUAL "address")
  # Undefined behaviour stops the test like a memory fault does.
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
    -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
elseif(MI_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(NOT MI_SANITIZE STREQUAL "")
  message(FATAL_ERROR "MI_SANITIZE: address or thread, not '${MI_SANITIZE}'")
endif()

if(MI_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "MI_FUZZ needs clang (libFuzzer)")
  endif()
  # The code under test gets coverage hooks; only the targets link the driver.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined
    -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  # The targets name mi_core, which the root file defines later; CMake
  # resolves target names when it generates.
  add_subdirectory(${CMAKE_SOURCE_DIR}/fuzz ${CMAKE_BINARY_DIR}/fuzz)
endif()
