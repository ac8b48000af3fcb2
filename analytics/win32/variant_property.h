#pragma once

#include "analytics/hardware_sources.h"

struct tagVARIANT;  // VARIANT, without windows.h in every includer

namespace mi::analytics {

// A management property's value as the fingerprint reads it: null and empty
// as null, texts as UTF-8, integers, floating point and currency, booleans,
// one-dimensional arrays of those; any other kind reads as null.
TPropertyValue PropertyFromVariant(const tagVARIANT& value);

}  // namespace mi::analytics
