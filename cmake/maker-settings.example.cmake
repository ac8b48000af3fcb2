# The product's settings for a release build. Copy this file somewhere
# outside the checkout (it names your key files and holds the built-in key),
# replace every value, and give it to the configure:
#
#   cmake --preset windows-release -C /path/to/maker-settings.cmake
#   scripts/release.sh --settings /path/to/maker-settings.cmake ...
#
# A release configure refuses any value left as it is here, or set to the
# demo's, and names each one. See docs/releasing.md.

# Hosts, as host or host:port. The download-link service is fetched over
# https; the site's pages over http and https.
set(MI_SERVICE_HOST "download.example.com" CACHE STRING "")
set(MI_SITE_HOST "www.example.com" CACHE STRING "")
set(MI_SITE_TLS_HOST "www.example.com" CACHE STRING "")
set(MI_AD_HOST "ads.example.com" CACHE STRING "")
set(MI_COLLECT_HOST "collect.example.com" CACHE STRING "")

# The analytics property the hits are counted under.
set(MI_TRACKING_ID "UA-00000000-0" CACHE STRING "")

# The built-in cipher key and IV: the hex of 8 and of 16 printable ASCII
# characters (16 and 32 hex digits), the same as the maker's services use.
set(MI_BUILTIN_KEY "<16 hex digits>" CACHE STRING "")
set(MI_BUILTIN_IV "<32 hex digits>" CACHE STRING "")

# The setup's signature: the subject CN its signer must carry, and the only
# CA (PEM) it may chain to. Paths are best given beside this file.
set(MI_EXPECTED_SIGNER "<CN of the setup's code-signing certificate>" CACHE STRING "")
set(MI_SIGNER_TRUST_ANCHOR "${CMAKE_CURRENT_LIST_DIR}/<code-signing CA>.pem" CACHE FILEPATH "")

# Optional: signer certificates for setups signed without embedded ones, and
# a CA trusted for TLS besides the system store (empty: none).
set(MI_KNOWN_SIGNER_CERTS "" CACHE FILEPATH "")
set(MI_EXTRA_TLS_ANCHOR "" CACHE FILEPATH "")
