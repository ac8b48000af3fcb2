/*
 * Checks how management properties become plain values, and how the hardware sources built on them
 * answer on the machine at hand. The first test fills VARIANTs by hand and compares the conversion
 * with exact values. The others query the live service and the process environment, so they ask
 * only for what holds on any machine that runs them.
 */
#include <gtest/gtest.h>

#include "platform/win32/windows_api.h"
#include <oleauto.h>

#include <string>
#include <type_traits>
#include <vector>

#include "analytics/hardware_id.h"
#include "analytics/win32/variant_property.h"
#include "analytics/win32/hardware_sources.h"

namespace mi::analytics {
namespace {

// Owns a VARIANT for one case.
struct TVariant {
  // The type tag tells VariantClear what to free, so a case that stores a text or an array must
  // set the matching tag with it.
  VARIANT v;
  TVariant() { VariantInit(&v); }
  ~TVariant() { VariantClear(&v); }
};

// Builds a one-dimensional array with lower bound 0 from the items. No items give an array of
// length zero, not a null pointer. The caller owns the result; the cases hand it to their VARIANT,
// which destroys it when cleared.
template <class T>
SAFEARRAY* ArrayOf(VARTYPE vt, const std::vector<T>& items) {
  SAFEARRAY* array = SafeArrayCreateVector(vt, 0, static_cast<ULONG>(items.size()));
  for (LONG i = 0; i < static_cast<LONG>(items.size()); ++i) {
    // A copy, because the items are const and SafeArrayPutElement takes a pointer to non-const
    // data.
    T item = items[static_cast<std::size_t>(i)];
    // A text goes in as the BSTR itself, anything else by its address.
    if constexpr (std::is_same_v<T, BSTR>)
      SafeArrayPutElement(array, &i, item);
    else
      SafeArrayPutElement(array, &i, &item);
  }
  return array;
}

TEST(VariantProperty, ReadsTheKindsTheManagementClassesDeliver) {
  // Cases that want {} expect the default value, meaning there is nothing to report. Integers
  // widen to 64 bits without changing sign, so the unsigned 65535 must not turn into -1, while a
  // byte keeps its own type. Currency is an integer scaled by 10000: 12345 reads as 1.2345.
  struct Case {
    const char* what;
    void (*fill)(VARIANT&);
    TPropertyValue want;
  } cases[] = {
      {"empty", [](VARIANT&) {}, {}},
      {"null", [](VARIANT& v) { V_VT(&v) = VT_NULL; }, {}},
      {"text", [](VARIANT& v) { V_VT(&v) = VT_BSTR; V_BSTR(&v) = SysAllocString(L"Board \u00e9 "); },
       std::string("Board \xC3\xA9 ")},
      {"32-bit integer", [](VARIANT& v) { V_VT(&v) = VT_I4; V_I4(&v) = -42; }, std::int64_t{-42}},
      {"16-bit unsigned", [](VARIANT& v) { V_VT(&v) = VT_UI2; V_UI2(&v) = 65535; }, std::int64_t{65535}},
      {"byte", [](VARIANT& v) { V_VT(&v) = VT_UI1; V_UI1(&v) = 200; }, std::uint8_t{200}},
      {"boolean", [](VARIANT& v) { V_VT(&v) = VT_BOOL; V_BOOL(&v) = VARIANT_TRUE; }, true},
      {"floating point", [](VARIANT& v) { V_VT(&v) = VT_R8; V_R8(&v) = 2.5; }, 2.5},
      {"currency", [](VARIANT& v) { V_VT(&v) = VT_CY; V_CY(&v).int64 = 12345; }, 1.2345},
      {"bytes", [](VARIANT& v) { V_VT(&v) = VT_ARRAY | VT_UI1; V_ARRAY(&v) = ArrayOf<BYTE>(VT_UI1, {65, 66}); },
       TPropertyArray{std::uint8_t{65}, std::uint8_t{66}}},
      {"integers", [](VARIANT& v) { V_VT(&v) = VT_ARRAY | VT_I4; V_ARRAY(&v) = ArrayOf<LONG>(VT_I4, {1, -2}); },
       TPropertyArray{std::int64_t{1}, std::int64_t{-2}}},
      {"texts",
       [](VARIANT& v) {
         V_VT(&v) = VT_ARRAY | VT_BSTR;
         BSTR a = SysAllocString(L"a"), b = SysAllocString(L"");
         V_ARRAY(&v) = ArrayOf<BSTR>(VT_BSTR, {a, b});  // the array takes copies
         SysFreeString(a);
         SysFreeString(b);
       },
       TPropertyArray{std::string("a"), std::string()}},
      {"empty array", [](VARIANT& v) { V_VT(&v) = VT_ARRAY | VT_I4; V_ARRAY(&v) = ArrayOf<LONG>(VT_I4, {}); },
       TPropertyArray{}},
      {"an object is not a value", [](VARIANT& v) { V_VT(&v) = VT_UNKNOWN; V_UNKNOWN(&v) = nullptr; }, {}},
  };
  for (const auto& c : cases) {
    TVariant value;
    c.fill(value.v);
    EXPECT_EQ(PropertyFromVariant(value.v), c.want) << c.what;
  }
}

// Whatever wine's management service answers (some properties stay empty
// there), the fingerprint comes out and its memory line is there.
TEST(WmiHardwareSources, ReadsWhatTheManagementServiceAnswers) {
  TWmiHardwareSources sources;
  for (const char* className : {"Win32_BaseBoard", "Win32_BIOS", "Win32_Processor", "Win32_PhysicalMedia"}) {
    std::vector<TManagementObject> objects;
    ASSERT_NO_THROW(objects = sources.Query(className)) << className;
    // The values go into the test report only; they differ between machines, so none is compared.
    for (const auto& object : objects)
      for (const auto& [name, value] : object) RecordProperty(std::string(className) + "." + name, PropertyValueText(value));
  }
  const auto processors = sources.Query("Win32_Processor");
  EXPECT_FALSE(processors.empty());
  EXPECT_GT(sources.MemoryStatusTotalPhys(), 0u);
  std::string text;
  ASSERT_NO_THROW(text = GetHardwareIdText(sources));
  // The shift by 20 turns bytes into whole mebibytes: 8589934592 becomes 8192. Those digits may
  // stand anywhere in the text.
  EXPECT_NE(text.find(std::to_string(sources.MemoryStatusTotalPhys() >> 20)), std::string::npos);
}

TEST(WmiHardwareSources, ProcessorIdentifierComesFromTheEnvironment) {
  TWmiHardwareSources sources;
  ASSERT_TRUE(SetEnvironmentVariableW(L"PROCESSOR_IDENTIFIER", L"Intel64 Family 6 Model 85 Stepping 7"));
  EXPECT_EQ(sources.ProcessorIdentifier(), "Intel64 Family 6 Model 85 Stepping 7");
  // A null value deletes the variable, which must read as no value instead of an empty text. It
  // stays deleted for the rest of this process.
  ASSERT_TRUE(SetEnvironmentVariableW(L"PROCESSOR_IDENTIFIER", nullptr));
  EXPECT_EQ(sources.ProcessorIdentifier(), std::nullopt);
}

}  // namespace
}  // namespace mi::analytics
