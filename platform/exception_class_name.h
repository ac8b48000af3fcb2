#pragma once

#include <exception>
#include <string>
#include <typeinfo>

namespace mi::platform {

// The readable class name of an exception, without its namespaces: what
// crash and failure reports carry.
std::string ExceptionClassName(const std::exception& e);
std::string ExceptionClassName(const std::type_info& type);

// The class name of the exception being handled, whatever its type; called
// inside a catch block. "unknown" when there is none.
std::string CurrentExceptionClassName();

}  // namespace mi::platform
