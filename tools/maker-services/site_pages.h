#pragma once

#include <string_view>

namespace mi::tools {

// The web site's texts. The agreement pages carry the little markup the
// installer's viewer converts ("<p>", "</p>", "<br/> "), and say they are the
// web copy so a test can tell them from the built-in texts.
std::string_view LicensePage();
std::string_view ServiceLevelPage();
std::string_view ReleaseNotesPage();
std::string_view HomePage();
// What a site that has lost its content answers: blanks and line breaks only.
std::string_view BlankPage();

}  // namespace mi::tools
