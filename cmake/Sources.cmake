# The product's sources, listed by hand: a file joins the build when it is
# named here, never because it lies in a folder. Each folder holds what both
# systems build; a system's own side of it lies in <folder>/linux/ or
# <folder>/win32/, under the same file name for the same concept.
#
#   MI_SHARED_SOURCES          the window-free core both builds compile
#   MI_LINUX_CORE_SOURCES      Linux's side of the core (mi_core)
#   MI_WINDOWS_CORE_SOURCES    Windows' side of the core (mi_core)
#   MI_LINUX_UI_SOURCES        the wx window code (mi_ui)
#   MI_WINDOWS_UI_SOURCES      the Win32 window code (mi_ui)

set(MI_SHARED_SOURCES
  analytics/adv_thread.cpp
  analytics/client_id.cpp
  analytics/hardware_id.cpp
  analytics/hardware_id_prefetch.cpp
  analytics/hit_builder.cpp
  analytics/md5_hex.cpp
  analytics/send_thread.cpp
  analytics/text_cipher.cpp
  analytics/tracker.cpp
  cobranding/cobranding_block.cpp
  cobranding/cobranding_tree.cpp
  cobranding/installer_cobranding.cpp
  diag/exception_handler.cpp
  diag/version_record.cpp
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

# The wizard's core: what it says and decides, without a window.
list(APPEND MI_SHARED_SOURCES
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
)

set(MI_LINUX_CORE_SOURCES
  analytics/linux/hardware_sources.cpp
  cobranding/linux/cobranding_xml.cpp
  cobranding/linux/libxml2_library.cpp
  diag/linux/version_text.cpp
  net/linux/curl_library.cpp
  net/linux/curl_tls_trust.cpp
  net/linux/desktop_proxy.cpp
  net/linux/download_target.cpp
  net/linux/file_sink.cpp
  net/linux/proxy_sign_in.cpp
  platform/linux/atomic_file.cpp
  platform/linux/available_memory.cpp
  platform/linux/background_thread.cpp
  platform/linux/child_reaper.cpp
  platform/linux/cipher_primitives.cpp
  platform/linux/code_signature.cpp
  platform/linux/dll_search.cpp
  platform/linux/file_read_at.cpp
  platform/linux/font_config_warmup.cpp
  platform/linux/free_space.cpp
  platform/linux/home_path.cpp
  platform/linux/installer_lock.cpp
  platform/linux/local_clock.cpp
  platform/linux/mapped_file.cpp
  platform/linux/openssl_library.cpp
  platform/linux/process.cpp
  platform/linux/process_exit.cpp
  platform/linux/reg_file.cpp
  platform/linux/registry.cpp
  platform/linux/sealed_image.cpp
  platform/linux/secure_zero.cpp
  platform/linux/sha2_hash.cpp
  platform/linux/shell_open.cpp
  platform/linux/temp_files.cpp
  platform/linux/trailing_digest.cpp
  platform/linux/volume_serial.cpp
  platform/linux/window_message.cpp
)
# OpenSSL's entry points bound at the first use, for the installer alone
# (mi_openssl_forwarders).
set(MI_LINUX_OPENSSL_FORWARDER_SOURCES platform/linux/openssl_forwarders.cpp)

set(MI_WINDOWS_CORE_SOURCES
  analytics/win32/hardware_sources.cpp
  analytics/win32/variant_property.cpp
  cobranding/win32/cobranding_xml.cpp
  diag/win32/version_text.cpp
  net/win32/curl_library.cpp
  net/win32/curl_tls_trust.cpp
  net/win32/desktop_proxy.cpp
  net/win32/download_target.cpp
  net/win32/file_sink.cpp
  net/win32/proxy_sign_in.cpp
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
  platform/win32/local_clock.cpp
  platform/win32/mapped_file.cpp
  platform/win32/native_handle.cpp
  platform/win32/private_access.cpp
  platform/win32/process.cpp
  platform/win32/process_exit.cpp
  platform/win32/random_hex.cpp
  platform/win32/registry.cpp
  platform/win32/regular_file.cpp
  platform/win32/sealed_image.cpp
  platform/win32/secure_zero.cpp
  platform/win32/sha2_hash.cpp
  platform/win32/shell_open.cpp
  platform/win32/system_library.cpp
  platform/win32/temp_files.cpp
  platform/win32/volume_serial.cpp
  platform/win32/wide_text.cpp
  platform/win32/win32_error.cpp
  platform/win32/window_message.cpp
)

# The wx side of the platform; the view joins below.
set(MI_LINUX_UI_SOURCES
  platform/wx/guarded_app.cpp
  platform/wx/wx_picture.cpp
  platform/wx/wx_ui_loop.cpp
)

# The Win32 message loop; the view joins below.
set(MI_WINDOWS_UI_SOURCES
  platform/win32/win32_ui_loop.cpp
)

# The two views of the wizard: the same file name for the same concept.
list(APPEND MI_LINUX_UI_SOURCES
  app/wx/agreement_form.cpp
  app/wx/agreement_viewer.cpp
  app/wx/cancel_button.cpp
  app/wx/credentials_dialog.cpp
  app/wx/hint_balloon.cpp
  app/wx/logo_picture.cpp
  app/wx/main_window.cpp
  app/wx/percent_bar.cpp
  app/wx/product_window.cpp
  app/wx/promotion_flow.cpp
  app/wx/sans_font.cpp
  app/wx/window_flows.cpp
)
set(MI_LINUX_VERSION_NOTE_SOURCES app/wx/version_note.cpp)
set(MI_LINUX_MAIN_SOURCES app/wx/main.cpp)

list(APPEND MI_WINDOWS_UI_SOURCES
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
)
set(MI_WINDOWS_MAIN_SOURCES app/win32/main.cpp)
