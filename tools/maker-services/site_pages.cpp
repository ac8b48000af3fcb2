/*
 * Supplies the fixed texts that the routes send as page bodies. Each function returns a view of a
 * string literal, which lives as long as the program, so callers may keep the view or copy it from
 * any thread.
 */
#include "tools/maker-services/site_pages.h"

namespace mi::tools {

std::string_view LicensePage() {
  // Adjacent literals join with nothing between them, so the space after each "<br/>" has to stay
  // inside the quotes to remain part of the markup.
  return "License Agreement (web copy)"
         "<p>1. Grant. Vantrelle grants you a personal licence to install and use "
         "Merquill for Cartora on the computers of your shop.<br/> "
         "The licence ends when you stop using the program.</p>"
         "<p>2. Limits. You may not sell, rent or lend the program, nor remove its notices.</p>"
         "<p>3. No warranty. The program comes as it is, without any warranty.</p>";
}

std::string_view ServiceLevelPage() {
  return "Service Level Agreement (web copy)"
         "<p>1. Availability. The download and update services aim to be available "
         "99.5% of every calendar month.<br/> "
         "Planned maintenance is announced a week ahead.</p>"
         "<p>2. Support. Questions sent by mail are answered within two working days.</p>";
}

std::string_view ReleaseNotesPage() {
  return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">"
         "<title>Merquill for Cartora: what is new</title></head>\n<body>\n"
         "<h1>What is new in Merquill for Cartora</h1>\n"
         "<h2>3.1</h2>\n<ul>\n<li>Faster stock counts on large shelves</li>\n"
         "<li>Receipts print the shop's logo</li>\n</ul>\n"
         "<h2>3.0</h2>\n<ul>\n<li>A new manager window</li>\n<li>Updates install themselves</li>\n</ul>\n"
         "</body></html>\n";
}

std::string_view HomePage() {
  return "<!DOCTYPE html>\n<html><head><title>Vantrelle</title></head>"
         "<body><h1>Vantrelle</h1><p>Local maker services.</p></body></html>\n";
}

// Eleven characters, not none: the client receives a successful reply with a non-zero length,
// which a check for an empty body alone would accept.
std::string_view BlankPage() { return "  \r\n\t\r\n \n  "; }

}  // namespace mi::tools
