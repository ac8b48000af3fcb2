# The Windows build's libraries and program; the sources are listed in
# cmake/Sources.cmake. mi_core holds no window code, as on Linux: the Win32
# window is mi_ui.
add_library(mi_core STATIC ${MI_SHARED_SOURCES} ${MI_WINDOWS_CORE_SOURCES})
target_include_directories(mi_core PUBLIC ${CMAKE_SOURCE_DIR} ${MI_GENERATED_DIR})
target_link_libraries(mi_core PUBLIC mi_resources PNG::PNG mi::curl Threads::Threads wbemuuid)
# Shell opening, the cancel button's subclass, Authenticode (the trust
# provider and the certificate chain) and the desktop's proxy; those that are
# no known DLLs load at their first call, from System32
# (cmake/WindowsDelayLoad.cmake). COM and the shell too, first needed once
# the window is up (the hardware id, a branding block, opening a page):
# loaded with the program, they and the DLLs they bring slowed every start.
mi_delay_loaded(MI_DELAY_LOADED comctl32 crypt32 wintrust winhttp ole32 oleaut32 shell32 shlwapi)
target_link_libraries(mi_core PUBLIC ${MI_DELAY_LOADED})
add_dependencies(mi_core mi_build_settings)

# Window code: the wizard, the viewer and the Win32 side of the UI loop.
add_library(mi_ui STATIC ${MI_WINDOWS_UI_SOURCES})
target_link_libraries(mi_ui PUBLIC mi_core)

# The version record goes into the program file itself (and into test
# programs that read it back), as a VERSIONINFO resource.
enable_language(RC)
configure_file(${CMAKE_SOURCE_DIR}/app/win32/version_info.rc.in ${MI_GENERATED_DIR}/version_info.rc @ONLY)
add_library(mi_version_note OBJECT ${MI_GENERATED_DIR}/version_info.rc)

# The program: a GUI-subsystem PE with its manifest and version record.
configure_file(${CMAKE_SOURCE_DIR}/app/win32/mini_installer.manifest.in ${MI_GENERATED_DIR}/mini_installer.manifest @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/app/win32/mini_installer.rc.in ${MI_GENERATED_DIR}/mini_installer.rc @ONLY)
set_source_files_properties(${MI_GENERATED_DIR}/mini_installer.rc PROPERTIES
  OBJECT_DEPENDS ${MI_GENERATED_DIR}/mini_installer.manifest)
add_executable(mini-installer WIN32 ${MI_WINDOWS_MAIN_SOURCES} ${MI_GENERATED_DIR}/mini_installer.rc)
target_link_libraries(mini-installer PRIVATE mi_ui mi_version_note)
