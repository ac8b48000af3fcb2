# The demo world on Windows: demo-app.exe and demo-setup.exe, Win32 programs,
# both signed by the demo code-signing key. maker-services and cobrand stay
# Linux programs: the first serves the Windows installer over localhost.

# TLS under wine checks the name, which an address does not carry.
string(REPLACE "127.0.0.1" "localhost" service_host "${MI_SERVICE_HOST}")
add_executable(demo-app WIN32 demo-app/win32/main.cpp)
target_link_libraries(demo-app PRIVATE mi_core)
target_link_options(demo-app PRIVATE -municode)
# The installer comes from --installer or the environment (tools/demo_product.h).
set_source_files_properties(demo-app/win32/main.cpp PROPERTIES COMPILE_DEFINITIONS
  "MI_DEMO_SETUP_ADDRESS=\"https://${service_host}/download/merquill-setup.exe\"")

# Signs a program with the demo key: mi_sign_demo_program(<target> <signed file>).
function(mi_sign_demo_program target signed)
  add_custom_command(OUTPUT ${signed}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${signed}
    COMMAND osslsigncode sign -certs ${MI_DEMO_PKI_DIR}/codesign-signer.pem
      -key ${MI_DEMO_PKI_DIR}/codesign-signer.key -in $<TARGET_FILE:${target}> -out ${signed}
    DEPENDS ${target}
    COMMENT "Signing ${target}"
    VERBATIM)
endfunction()

set(signed_app ${CMAKE_CURRENT_BINARY_DIR}/demo-app-signed.exe)
mi_sign_demo_program(demo-app ${signed_app})

# demo-setup carries the signed demo-app as a resource.
set(app_rc ${CMAKE_CURRENT_BINARY_DIR}/demo_app_resource.rc)
file(WRITE ${app_rc}.tmp "DEMO_APP RCDATA \"${signed_app}\"\n")
configure_file(${app_rc}.tmp ${app_rc} COPYONLY)
set_source_files_properties(${app_rc} PROPERTIES OBJECT_DEPENDS ${signed_app})
add_executable(demo-setup demo-setup/win32/main.cpp ${app_rc})
target_link_libraries(demo-setup PRIVATE mi_core)

set(signed_setup ${CMAKE_CURRENT_BINARY_DIR}/merquill-setup.exe)
mi_sign_demo_program(demo-setup ${signed_setup})
add_custom_target(demo-setup-signed ALL DEPENDS ${signed_setup} ${signed_app})
