# The same sources give the same program bytes, wherever and whenever they
# are built: no link time in the PE header, and the checkout's, the build
# folder's and the third-party libraries' paths mapped to fixed names in
# the debug information and in any __FILE__ (the .gnu_debuglink's checksum
# covers the debug file, so its paths reach the program too). ccache hashes
# the maps without their paths, so a clone elsewhere still hits the cache.
# Dates come from SOURCE_DATE_EPOCH, which GCC reads (scripts/release.sh).
add_compile_options(
  "$<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${CMAKE_SOURCE_DIR}=.>"
  "$<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${CMAKE_BINARY_DIR}=build>"
  "$<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${MI_MINGW_DEPS_DIR}=mingw-deps>")
add_link_options(-Wl,--no-insert-timestamp)
