#pragma once

// windows.h for the Win32 sides, without its rarely used parts and without
// the min and max macros (libstdc++ may have asked for that already).
#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
