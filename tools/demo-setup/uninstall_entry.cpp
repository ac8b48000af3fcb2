/*
 * Composes the uninstall entry as .reg text: a header, the key in brackets, then one quoted name
 * and value per line, with CRLF line ends.
 */
#include "tools/demo-setup/uninstall_entry.h"

#include "tools/demo_product.h"

namespace mi::tools {
namespace {

// A .reg string value: backslashes and quotes escaped, in quotes.
std::string Quoted(std::string_view text) {
  // Escaping goes character by character: C:\Apps becomes "C:\\Apps", quotes included.
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '\\' || c == '"') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

}  // namespace

std::string UninstallKeyPath() {
  return std::string("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\") + kDemoAppId +
         "_is1";
}

std::string UninstallEntryText(std::string_view installFolder) {
  std::string text = "Windows Registry Editor Version 5.00\r\n\r\n";
  // The key line takes its backslashes single; only quoted strings double them.
  text += "[HKEY_LOCAL_MACHINE\\" + UninstallKeyPath() + "]\r\n";
  text += Quoted("Inno Setup: App Path") + "=" + Quoted(installFolder) + "\r\n";
  text += Quoted("DisplayName") + "=" + Quoted(kDemoAppDisplayName) + "\r\n";
  text += Quoted("DisplayVersion") + "=" + Quoted(kDemoAppVersion) + "\r\n";
  return text;
}

}  // namespace mi::tools
