# No Windows program carries its debug sections: wine reads them at every
# start, and the co-branding scan reads the file backwards past them. Each
# program is linked, its debug information moved into <program>.debug beside
# it, and a .gnu_debuglink names that file for debuggers.
foreach(lang C CXX)
  set(CMAKE_${lang}_LINK_EXECUTABLE "${CMAKE_${lang}_LINK_EXECUTABLE} && sh ${CMAKE_CURRENT_LIST_DIR}/split-debug-info.sh ${CMAKE_OBJCOPY} <TARGET>")
endforeach()
