# The core of the Windows build: the sources that build and work on Windows
# as they are (text helpers, parsers, the profile, the flows' pure parts, the
# transport's retry and failure logic, PNG decoding). The rest of the core
# needs a Win32 side of its platform service first (some Linux sides, such as
# the shell opener and the free-memory reader, compile but would do the wrong
# thing), and joins this list with it; the Win32 sides are in platform/win32/.
set(MI_WINDOWS_CORE_SOURCES
  analytics/adv_thread.cpp
  analytics/hit_builder.cpp
  app/core/credentials_question.cpp
  app/core/reply_record.cpp
  app/core/warning_text.cpp
  app/core/window_handle.cpp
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
  platform/base64_text.cpp
  platform/exception_class_name.cpp
  platform/plain_ui_loop.cpp
  platform/png_decoder.cpp
  platform/signature_trailer.cpp
  platform/sync_caller.cpp
  platform/ui_loop.cpp
  platform/unicode_text.cpp
  platform/warning_line.cpp
  platform/web_address.cpp
  platform/win32/background_thread.cpp
  platform/win32/native_handle.cpp
  platform/win32/secure_zero.cpp
  platform/win32/wide_text.cpp
  platform/win32/win32_error.cpp
  profile/constants.cpp
  profile/constants_base.cpp
  promo/ad_zone_page.cpp
  promo/adds_downloader.cpp
  promo/character_references.cpp
  promo/extract_between.cpp
  promo/promo_info.cpp
  promo/promotion_rotation.cpp
)
add_library(mi_core STATIC ${MI_WINDOWS_CORE_SOURCES})
target_include_directories(mi_core PUBLIC ${CMAKE_SOURCE_DIR} ${MI_GENERATED_DIR})
target_link_libraries(mi_core PUBLIC mi_resources PNG::PNG mi::curl winhttp Threads::Threads)
add_dependencies(mi_core mi_build_settings)
