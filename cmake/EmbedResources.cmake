# Embeds every file of resources/ into the program, named by its file name
# without extension. The assembler's .incbin keeps the build fast whatever
# the size of the pictures.
enable_language(ASM)
file(GLOB MI_RESOURCE_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/*.png
  ${CMAKE_SOURCE_DIR}/resources/*.txt)
list(SORT MI_RESOURCE_FILES)

# PE has no .rodata and no GNU-stack note: its read-only data is .rdata.
if(WIN32)
  set(asm "\t.section .rdata,\"dr\"\n")
else()
  set(asm "\t.section .rodata\n")
endif()
set(table "// Generated: the table of embedded resources.\n#include \"platform/resources_table.h\"\n\nextern \"C\" {\n")
set(entries "")
set(index 0)
foreach(path IN LISTS MI_RESOURCE_FILES)
  get_filename_component(name ${path} NAME_WE)
  string(APPEND asm "\t.balign 16\nmi_res_${index}_begin:\n\t.global mi_res_${index}_begin\n\t.incbin \"${path}\"\nmi_res_${index}_end:\n\t.global mi_res_${index}_end\n")
  string(APPEND table "extern const unsigned char mi_res_${index}_begin[];\nextern const unsigned char mi_res_${index}_end[];\n")
  string(APPEND entries "  {\"${name}\", mi_res_${index}_begin, mi_res_${index}_end},\n")
  math(EXPR index "${index} + 1")
endforeach()
if(NOT WIN32)
  string(APPEND asm "\t.section .note.GNU-stack,\"\",@progbits\n")
endif()
string(APPEND table "}\n\nnamespace mi::platform {\nconst EmbeddedResource kEmbeddedResources[] = {\n${entries}  {nullptr, nullptr, nullptr},\n};\n}  // namespace mi::platform\n")

file(WRITE ${CMAKE_BINARY_DIR}/generated/resources.S.tmp "${asm}")
file(WRITE ${CMAKE_BINARY_DIR}/generated/resources_table.cpp.tmp "${table}")
configure_file(${CMAKE_BINARY_DIR}/generated/resources.S.tmp ${CMAKE_BINARY_DIR}/generated/resources.S COPYONLY)
configure_file(${CMAKE_BINARY_DIR}/generated/resources_table.cpp.tmp ${CMAKE_BINARY_DIR}/generated/resources_table.cpp COPYONLY)
set_source_files_properties(${CMAKE_BINARY_DIR}/generated/resources.S PROPERTIES OBJECT_DEPENDS "${MI_RESOURCE_FILES}")
set(MI_RESOURCE_OBJECT ${CMAKE_BINARY_DIR}/generated/resources.S ${CMAKE_BINARY_DIR}/generated/resources_table.cpp)
