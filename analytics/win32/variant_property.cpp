/*
 * Turns a VARIANT into the fingerprint's own value type by reading the raw bytes its type tag
 * describes. PropertyFromVariant splits arrays from single values, and both paths decode through
 * Scalar, so an element and a lone value of one type read alike. Unsupported kinds and failed
 * array calls end as a null value, not an error.
 */
#include "analytics/win32/variant_property.h"

#include "platform/win32/windows_api.h"
#include <oleauto.h>

#include "platform/win32/wide_text.h"

namespace mi::analytics {

namespace {

// One scalar of type vt at data; nullopt for a kind the fingerprint does not read.
std::optional<TPropertyElement> Scalar(VARTYPE vt, const void* data) {
  switch (vt) {
    case VT_BSTR: {
      // A null BSTR reads as an empty text. The stored length is used, so embedded zero characters
      // survive.
      const BSTR text = *static_cast<const BSTR*>(data);
      return platform::Narrow(std::wstring_view(text ? text : L"", text ? SysStringLen(text) : 0));
    }
    case VT_UI1: return *static_cast<const std::uint8_t*>(data);
    case VT_I1: return std::int64_t{*static_cast<const signed char*>(data)};
    case VT_I2: return std::int64_t{*static_cast<const SHORT*>(data)};
    case VT_UI2: return std::int64_t{*static_cast<const USHORT*>(data)};
    case VT_I4:
    case VT_INT: return std::int64_t{*static_cast<const LONG*>(data)};
    case VT_UI4:
    case VT_UINT: return std::int64_t{*static_cast<const ULONG*>(data)};
    case VT_I8: return std::int64_t{*static_cast<const LONGLONG*>(data)};
    case VT_R4: return double{*static_cast<const float*>(data)};
    case VT_R8: return *static_cast<const double*>(data);
    // Currency is an integer scaled by 10000: a stored 12345 reads as 1.2345.
    case VT_CY: return static_cast<double>(static_cast<const CY*>(data)->int64) / 10000.0;
    case VT_BOOL: return *static_cast<const VARIANT_BOOL*>(data) != VARIANT_FALSE;
    default: return std::nullopt;
  }
}

TPropertyValue Widen(const TPropertyElement& element) {
  return std::visit([](const auto& v) -> TPropertyValue { return v; }, element);
}

TPropertyValue ArrayOf(VARTYPE vt, SAFEARRAY* array) {
  if (!array || SafeArrayGetDim(array) != 1) return {};
  LONG lower = 0, upper = -1;
  if (FAILED(SafeArrayGetLBound(array, 1, &lower)) || FAILED(SafeArrayGetUBound(array, 1, &upper))) return {};
  void* data = nullptr;
  if (FAILED(SafeArrayAccessData(array, &data))) return {};
  TPropertyArray elements;
  const auto* bytes = static_cast<const char*>(data);
  const UINT size = SafeArrayGetElemsize(array);
  bool readable = true;
  // Bounds are inclusive: 0 and 2 give three elements, while an upper bound one below the lower
  // gives an empty array, not null. One unreadable element ends the loop and discards the whole
  // array.
  for (LONG i = 0; readable && i <= upper - lower; ++i) {
    auto element = Scalar(vt, bytes + static_cast<std::size_t>(i) * size);
    if (element)
      elements.push_back(std::move(*element));
    else
      readable = false;
  }
  SafeArrayUnaccessData(array);
  if (!readable) return {};
  return elements;
}

}  // namespace

TPropertyValue PropertyFromVariant(const tagVARIANT& value) {
  const VARTYPE vt = V_VT(&value);
  // By-reference variants hold a pointer where the code below expects the value itself.
  if (vt & VT_BYREF) return {};
  if (vt & VT_ARRAY) return ArrayOf(static_cast<VARTYPE>(vt & VT_TYPEMASK), V_ARRAY(&value));
  const void* data = &V_UI1(&value);  // every member starts where the union does
  auto scalar = Scalar(vt, data);
  return scalar ? Widen(*scalar) : TPropertyValue{};
}

}  // namespace mi::analytics
