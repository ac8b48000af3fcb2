/*
 * Finds an exception's class name by demangling its type_info; the other two functions only find
 * the right type and hand it on.
 */
#include "platform/exception_class_name.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace mi::platform {

std::string ExceptionClassName(const std::type_info& type) {
  const char* mangled = type.name();
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> demangled(
      abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
  // A name that cannot be demangled is reported as it stands.
  std::string name = (status == 0 && demangled) ? demangled.get() : mangled;
  // Namespaces say where a class lives, not what failed.
  if (auto colon = name.rfind("::"); colon != std::string::npos) name.erase(0, colon + 2);
  return name;
}

std::string ExceptionClassName(const std::exception& e) { return ExceptionClassName(typeid(e)); }

std::string CurrentExceptionClassName() {
  // Rethrowing with no current exception would end the process.
  if (!std::current_exception()) return "unknown";
  try {
    throw;
  } catch (const std::exception& e) {
    return ExceptionClassName(e);
  } catch (...) {
    // Reached by types outside std::exception, such as a thrown int.
    const std::type_info* type = abi::__cxa_current_exception_type();
    return type ? ExceptionClassName(*type) : "unknown";
  }
}

}  // namespace mi::platform
