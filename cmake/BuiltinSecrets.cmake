# The built-in cipher key and IV are texts of 8 and 16 printable ASCII
# characters (as the demo preset makes them), given as hex of their bytes.
# An empty or malformed one would quietly become an all-zero AES key.

# Sets out to why the hex text value is not `chars` printable characters, or
# to "" when it is.
function(mi_printable_hex_problem out name value chars)
  math(EXPR digits "${chars} * 2")
  string(LENGTH "${value}" length)
  if(NOT length EQUAL digits OR NOT value MATCHES "^[0-9A-Fa-f]+$")
    set(${out} "${name} must be ${digits} hex digits (${chars} printable characters), not \"${value}\"" PARENT_SCOPE)
    return()
  endif()
  math(EXPR last "${digits} - 2")
  foreach(at RANGE 0 ${last} 2)
    string(SUBSTRING "${value}" ${at} 2 pair)
    math(EXPR byte "0x${pair}")
    if(byte LESS 32 OR byte GREATER 126)
      set(${out} "${name} must encode printable ASCII characters, and byte ${pair} is not one" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()

# Sets out to what is wrong with the key and the IV, or to "".
function(mi_builtin_secrets_problem out key iv)
  mi_printable_hex_problem(key_problem MI_BUILTIN_KEY "${key}" 8)
  mi_printable_hex_problem(iv_problem MI_BUILTIN_IV "${iv}" 16)
  string(JOIN ", and " problems ${key_problem} ${iv_problem})
  set(${out} "${problems}" PARENT_SCOPE)
endfunction()
