/*
 * Reads hardware facts on Windows: management objects through WMI, physical memory, the processor
 * identifier and the system volume serial. Query sets up COM, connects to the service, starts a
 * WQL query and turns each returned object into a set of named properties. Failed COM calls in
 * that path go through Check and become EHardwareSourceError with the code in hex.
 * ProcessorIdentifier instead returns no value when the variable cannot be read.
 */
#include "analytics/win32/hardware_sources.h"

#include "platform/win32/windows_api.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <oleauto.h>
#include <wbemidl.h>

#include "analytics/win32/variant_property.h"
#include "platform/volume_serial.h"
#include "platform/win32/wide_text.h"

namespace mi::analytics {

namespace {

// One COM interface pointer, released once.
template <class I>
class TComPtr {
 public:
  TComPtr() = default;
  TComPtr(const TComPtr&) = delete;
  TComPtr& operator=(const TComPtr&) = delete;
  ~TComPtr() {
    if (p_)
      p_->Release();
  }
  I* operator->() const { return p_; }
  I* Get() const { return p_; }
  // Gives COM the slot to store a new pointer in. It does not release one already held, so call it
  // only on an empty holder.
  I** Out() { return &p_; }

 private:
  I* p_ = nullptr;
};

// COM on the calling thread for one query; a thread that has it already, in
// whichever model, keeps it.
class TComScope {
 public:
  TComScope() : rc_(CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
  ~TComScope() {
    // Each successful CoInitializeEx, S_FALSE included, needs its own CoUninitialize.
    // RPC_E_CHANGED_MODE means COM already runs here in another model: usable, but with nothing to
    // undo.
    if (SUCCEEDED(rc_))
      CoUninitialize();
  }
  bool Usable() const { return SUCCEEDED(rc_) || rc_ == RPC_E_CHANGED_MODE; }

 private:
  HRESULT rc_;
};

// How long one class's objects may take to come: a service that hangs must
// not hold the id (and the window waiting for it) for good.
constexpr auto kQueryWait = std::chrono::seconds(5);

[[noreturn]] void Fail(const std::string& what, HRESULT rc) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(rc));
  throw EHardwareSourceError(what + " failed: " + code);
}

void Check(HRESULT rc, const std::string& what) {
  if (FAILED(rc))
    Fail(what, rc);
}

// Automation strings store their length ahead of the text, so they must come from SysAllocString
// and go back through SysFreeString; a plain wide pointer will not do.
class TBstr {
 public:
  explicit TBstr(const std::wstring& text) : text_(SysAllocString(text.c_str())) {}
  ~TBstr() { SysFreeString(text_); }
  TBstr(const TBstr&) = delete;
  TBstr& operator=(const TBstr&) = delete;
  BSTR Get() const { return text_; }

 private:
  BSTR text_;
};

TManagementObject ReadObject(IWbemClassObject* object) {
  TManagementObject properties;
  // Leaves out WMI's system properties, whose names start with two underscores.
  Check(object->BeginEnumeration(WBEM_FLAG_NONSYSTEM_ONLY), "Listing the properties");
  for (;;) {
    BSTR name = nullptr;
    VARIANT value;
    VariantInit(&value);
    // The end of the list arrives as a code other than WBEM_S_NO_ERROR, with no name or value
    // handed over to free.
    if (object->Next(0, &name, &value, nullptr, nullptr) != WBEM_S_NO_ERROR)
      break;
    properties[platform::Narrow(name)] = PropertyFromVariant(value);
    // Next passes ownership of both the name and the value to the caller, so every round frees
    // them.
    SysFreeString(name);
    VariantClear(&value);
  }
  object->EndEnumeration();
  return properties;
}

}  // namespace

std::vector<TManagementObject> TWmiHardwareSources::Query(const std::string& className) {
  // Declared first so that it is destroyed last: the interface pointers below must be released
  // before COM is closed on this thread.
  TComScope com;
  if (!com.Usable())
    throw EHardwareSourceError("COM cannot be used on this thread");
  TComPtr<IWbemLocator> locator;
  Check(CoCreateInstance(CLSID_WbemLocator, nullptr, CLSCTX_INPROC_SERVER, IID_IWbemLocator,
                         reinterpret_cast<void**>(locator.Out())),
        "Creating the management locator");
  TComPtr<IWbemServices> services;
  const TBstr space(L"ROOT\\CIMV2");
  // The connection's own bound: the service answers within two minutes.
  Check(locator->ConnectServer(space.Get(), nullptr, nullptr, nullptr,
                               WBEM_FLAG_CONNECT_USE_MAX_WAIT, nullptr, nullptr, services.Out()),
        "Connecting to ROOT\\CIMV2");
  // Lets the service impersonate the caller on calls through this proxy, so it has to precede the
  // query.
  Check(CoSetProxyBlanket(services.Get(), RPC_C_AUTHN_WINNT, RPC_C_AUTHZ_NONE, nullptr,
                          RPC_C_AUTHN_LEVEL_CALL, RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE),
        "Setting the management proxy's security");
  const TBstr language(L"WQL");
  const TBstr query(L"SELECT * FROM " + platform::Widen(className));
  TComPtr<IEnumWbemClassObject> objects;
  // Semi-synchronous: the call returns at once, and each object is waited
  // for with a bound.
  Check(services->ExecQuery(language.Get(), query.Get(),
                            WBEM_FLAG_FORWARD_ONLY | WBEM_FLAG_RETURN_IMMEDIATELY, nullptr,
                            objects.Out()),
        "Querying " + className);

  std::vector<TManagementObject> result;
  // One deadline covers the whole list, not each object: if the first takes three seconds, the
  // others share the remaining two.
  const auto deadline = std::chrono::steady_clock::now() + kQueryWait;
  for (;;) {
    // A fresh holder each round releases the previous object and gives Out an empty slot.
    TComPtr<IWbemClassObject> object;
    ULONG returned = 0;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // The wait is kept from going below zero because a negative timeout, WBEM_INFINITE, would wait
    // without end. At zero the call still collects an object that is ready.
    const HRESULT rc = objects->Next(static_cast<LONG>(left.count() > 0 ? left.count() : 0), 1,
                                     object.Out(), &returned);
    // An unanswered source counts as one that cannot be reached.
    if (rc == WBEM_S_TIMEDOUT)
      throw EHardwareSourceError("Reading " + className + " did not end in time");
    Check(rc, "Reading " + className);
    // The end of the list is a success code, so it passes Check and shows only as a count of zero.
    if (returned == 0)
      break;
    result.push_back(ReadObject(object.Get()));
  }
  return result;
}

std::uint32_t TWmiHardwareSources::MemoryStatusTotalPhys() {
  MEMORYSTATUSEX status{};
  // The call fails unless the structure's size is filled in beforehand.
  status.dwLength = sizeof status;
  if (!GlobalMemoryStatusEx(&status))
    Fail("The memory status query", HRESULT_FROM_WIN32(GetLastError()));
  return CapTo32Bits(status.ullTotalPhys);
}

std::optional<std::string> TWmiHardwareSources::ProcessorIdentifier() {
  SetLastError(ERROR_SUCCESS);
  // Without a buffer the result is the size needed including the final NUL, so an empty value
  // gives 1 and an unset variable 0.
  const DWORD size = GetEnvironmentVariableW(L"PROCESSOR_IDENTIFIER", nullptr, 0);
  if (size == 0)
    return std::nullopt;
  if (size == 1)
    return std::string();  // set, but empty
  std::wstring value(size, L'\0');
  const DWORD length = GetEnvironmentVariableW(L"PROCESSOR_IDENTIFIER", value.data(), size);
  // On success the length excludes the NUL: a ten-character value has size 11 and length 10. A
  // length of size or more means the variable grew between the two calls.
  if (length == 0 || length >= size)
    return std::nullopt;
  value.resize(length);
  return platform::Narrow(value);
}

std::string TWmiHardwareSources::SystemVolumeSerial() {
  return platform::GetSystemVolumeSerial();
}

IHardwareSources& MachineHardwareSources() {
  // Built on the first call and shared by all callers, who get a reference and do not own it.
  static TWmiHardwareSources sources;
  return sources;
}

}  // namespace mi::analytics
