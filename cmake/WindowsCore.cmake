# The core of the Windows build: the sources that build and work on Windows
# as they are (text helpers, parsers, the profile, the flows' pure parts, the
# transport's retry and failure logic, PNG decoding). The rest of the core
# needs a Win32 side of its platform service first (some Linux sides, such as
# the shell opener and the free-memory reader, compile but would do the wrong
# thing), and joins this list with it; the Win32 sides are in platform/win32/.
set(MI_WINDOWS_CORE_SOURCES
  analytics/adv_thread.cpp
  analytics/client_id.cpp
  analytics/hardware_id.cpp
  analytics/hardware_id_prefetch.cpp
  analytics/hit_builder.cpp
  analytics/md5_hex.cpp
  analytics/send_thread.cpp
  analytics/text_cipher.cpp
  analytics/tracker.cpp
  analytics/win32/variant_property.cpp
  analytics/win32/wmi_hardware_sources.cpp
  app/core/agreement_text.cpp
  app/core/credentials_question.cpp
  app/core/download_link_flow.cpp
  app/core/install_sequence.cpp
  app/core/launch_mode.cpp
  app/core/product_values.cpp
  app/core/reply_record.cpp
  app/core/warning_text.cpp
  app/core/window_handle.cpp
  app/core/wizard_controller.cpp
  app/core/wizard_logo.cpp
  app/core/wizard_texts.cpp
  app/core/wizard_view.cpp
  app/win32/agreement_viewer.cpp
  app/win32/cancel_button.cpp
  app/win32/centre_over_owner.cpp
  app/win32/credentials_dialog.cpp
  app/win32/dialog_template.cpp
  app/win32/dpi_scale.cpp
  app/win32/hint_balloon.cpp
  app/win32/main_window.cpp
  app/win32/percent_bar.cpp
  app/win32/picture_control.cpp
  app/win32/window_flows.cpp
  app/win32/window_procedure_guard.cpp
  app/win32/wizard_fonts.cpp
  app/win32/wizard_pages.cpp
  cobranding/cobranding_block.cpp
  cobranding/cobranding_tree.cpp
  cobranding/installer_cobranding.cpp
  cobranding/win32/cobranding_xml.cpp
  diag/exception_handler.cpp
  diag/version_record.cpp
  diag/win32/version_text.cpp
  net/cancel_hook.cpp
  net/credentials.cpp
  net/credentials_store.cpp
  net/curl_transfer.cpp
  net/download_thread.cpp
  net/downloader.cpp
  net/failure_report.cpp
  net/http_request.cpp
  net/internet_settings_proxy.cpp
  net/memory_file_target.cpp
  net/output_sink.cpp
  net/proxy_config.cpp
  net/request_thread.cpp
  net/requester.cpp
  net/retry_window.cpp
  net/tls_trust.cpp
  net/transfer_thread.cpp
  net/url.cpp
  net/win32/curl_library.cpp
  net/win32/curl_tls_trust.cpp
  net/win32/desktop_proxy.cpp
  net/win32/download_target.cpp
  net/win32/file_sink.cpp
  net/win_inet_error.cpp
  platform/ansi_code_page.cpp
  platform/app_exception_event.cpp
  platform/ascii_text.cpp
  platform/authenticode_content.cpp
  platform/authenticode_digest.cpp
  platform/base64_text.cpp
  platform/command_line.cpp
  platform/early_work.cpp
  platform/exception_class_name.cpp
  platform/own_temp_folder.cpp
  platform/pe_signature_layout.cpp
  platform/plain_ui_loop.cpp
  platform/png_decoder.cpp
  platform/process_exit.cpp
  platform/signature_trailer.cpp
  platform/sync_caller.cpp
  platform/ui_loop.cpp
  platform/unicode_text.cpp
  platform/warning_line.cpp
  platform/web_address.cpp
  platform/win32/atomic_file.cpp
  platform/win32/available_memory.cpp
  platform/win32/background_thread.cpp
  platform/win32/child_reaper.cpp
  platform/win32/cipher_primitives.cpp
  platform/win32/code_signature.cpp
  platform/win32/dll_search.cpp
  platform/win32/file_read_at.cpp
  platform/win32/free_space.cpp
  platform/win32/home_path.cpp
  platform/win32/installer_lock.cpp
  platform/win32/mapped_file.cpp
  platform/win32/native_handle.cpp
  platform/win32/private_access.cpp
  platform/win32/process.cpp
  platform/win32/random_hex.cpp
  platform/win32/registry.cpp
  platform/win32/regular_file.cpp
  platform/win32/sealed_image.cpp
  platform/win32/secure_zero.cpp
  platform/win32/shell_open.cpp
  platform/win32/system_library.cpp
  platform/win32/temp_files.cpp
  platform/win32/volume_serial.cpp
  platform/win32/wide_text.cpp
  platform/win32/win32_error.cpp
  platform/win32/win32_ui_loop.cpp
  platform/win32/window_message.cpp
  profile/constants.cpp
  profile/constants_base.cpp
  promo/ad_zone_page.cpp
  promo/add_download_thread.cpp
  promo/adds_downloader.cpp
  promo/beacon_sender.cpp
  promo/character_references.cpp
  promo/extract_between.cpp
  promo/promo_info.cpp
  promo/promo_pictures.cpp
  promo/promotion.cpp
  promo/promotion_rotation.cpp
)
add_library(mi_core STATIC ${MI_WINDOWS_CORE_SOURCES})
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
add_executable(mini-installer WIN32 app/win32/main.cpp ${MI_GENERATED_DIR}/mini_installer.rc)
target_link_libraries(mini-installer PRIVATE mi_core mi_version_note)
