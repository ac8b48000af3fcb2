# System DLLs that are no "known DLLs" are loaded from the program's own
# folder first when imported the usual way, before main can restrict the
# search: an installer run from Downloads would load a DLL planted there
# under such a name. These are linked through delay-load import libraries
# instead, so each loads at its first call, after the program has limited the
# DLL search to System32 (platform/dll_search.h).
#   mi_delay_loaded(<out var> <dll name>...)  sets out to their libraries
function(mi_delay_loaded out_var)
  set(libs)
  set(dir ${CMAKE_BINARY_DIR}/delay-load)
  file(MAKE_DIRECTORY ${dir})
  foreach(dll IN LISTS ARGN)
    set(lib ${dir}/lib${dll}_delay.a)
    find_file(import_${dll} lib${dll}.a PATHS /usr/${MI_MINGW_TRIPLE}/lib NO_DEFAULT_PATH REQUIRED)
    if(NOT EXISTS ${lib} OR ${import_${dll}} IS_NEWER_THAN ${lib})
      # The import library's entries name every function the DLL exports.
      execute_process(COMMAND ${CMAKE_NM} ${import_${dll}} OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
      if(NOT rc EQUAL 0)
        message(FATAL_ERROR "cannot read ${import_${dll}}")
      endif()
      string(REGEX MATCHALL " I __imp_[A-Za-z0-9_@]+" imports "${symbols}")
      list(TRANSFORM imports REPLACE " I __imp_" "")
      list(REMOVE_DUPLICATES imports)
      list(JOIN imports "\n" exports)
      file(WRITE ${dir}/${dll}.def "LIBRARY ${dll}.dll\nEXPORTS\n${exports}\n")
      # dlltool names its symbols after the library's path, and its members
      # after a prefix of its process id: both given without the folder, so
      # the program's bytes do not depend on it.
      execute_process(COMMAND ${CMAKE_DLLTOOL} --input-def ${dll}.def --output-delaylib lib${dll}_delay.a
        --dllname ${dll}.dll --temp-prefix ${dll} WORKING_DIRECTORY ${dir} RESULT_VARIABLE rc)
      if(NOT rc EQUAL 0)
        message(FATAL_ERROR "cannot make the delay-load library of ${dll}.dll")
      endif()
    endif()
    list(APPEND libs ${lib})
  endforeach()
  set(${out_var} ${libs} PARENT_SCOPE)
endfunction()
