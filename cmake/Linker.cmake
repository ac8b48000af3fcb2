# mold, where installed, links the many test programs (the sanitizer builds'
# above all) in a fraction of ld.bfd's time; the programs are the same.
# It links ELF only: not the Windows build.
option(MI_USE_MOLD "Link with mold when it is installed" ON)
if(MI_USE_MOLD AND NOT WIN32)
  find_program(MI_MOLD_PROGRAM mold)
  if(MI_MOLD_PROGRAM)
    add_link_options(-fuse-ld=mold)
  endif()
endif()
