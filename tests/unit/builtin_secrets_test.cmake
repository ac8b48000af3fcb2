# cmake -P: the shapes the build accepts for the built-in key and IV.
cmake_minimum_required(VERSION 3.22)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/BuiltinSecrets.cmake)

set(good_key "4142434445464748")                   # "ABCDEFGH"
set(good_iv "30313233343536373839616263646566")    # "0123456789abcdef"
# key|iv|the start of the problem, "" when accepted
set(cases
  "${good_key}|${good_iv}|"
  "|${good_iv}|MI_BUILTIN_KEY must be 16 hex digits"
  "${good_key}||MI_BUILTIN_IV must be 32 hex digits"
  "||MI_BUILTIN_KEY must be 16 hex digits"
  "0000000000000000|${good_iv}|MI_BUILTIN_KEY must encode printable ASCII characters, and byte 00"
  "414243444546474|${good_iv}|MI_BUILTIN_KEY must be 16 hex digits"
  "41424344454647484|${good_iv}|MI_BUILTIN_KEY must be 16 hex digits"
  "414243444546474G|${good_iv}|MI_BUILTIN_KEY must be 16 hex digits"
  "${good_key}|3031323334353637383961626364657F|MI_BUILTIN_IV must encode printable ASCII characters, and byte 7F"
  "${good_key}|${good_key}|MI_BUILTIN_IV must be 32 hex digits")
set(failed 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 key)
  list(GET parts 1 iv)
  list(GET parts 2 expected)
  mi_builtin_secrets_problem(problem "${key}" "${iv}")
  string(LENGTH "${expected}" length)
  string(SUBSTRING "${problem}" 0 ${length} start)
  if(NOT start STREQUAL expected OR (expected STREQUAL "" AND NOT problem STREQUAL ""))
    message(SEND_ERROR "key \"${key}\", iv \"${iv}\": \"${problem}\", expected \"${expected}\"")
    set(failed 1)
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "built-in secret shapes: failures above")
endif()
