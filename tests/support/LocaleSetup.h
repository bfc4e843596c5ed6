#pragma once
// A test program in another language: the locale generated (localedef, from
// the locales package) and named in LANG before the Qt application starts.

#include <string>

namespace qvtest {

// Makes `name` ("de_DE.UTF-8") an installed locale, generating it from its
// source (`source` "de_DE", charmap UTF-8) when missing. Returns an empty
// string on success, else why it could not be done.
std::string EnsureLocale(const std::string& name, const std::string& source);

// Registers a test environment, before the GUI one, that generates the
// locale and sets LANG to it (clearing LC_ALL, LC_MESSAGES and LANGUAGE) so
// the program starts in that language. LocaleProblem() says why it could
// not, for the tests to skip with.
bool RegisterLocaleEnvironment(const char* pszName, const char* pszSource);
const std::string& LocaleProblem();

} // namespace qvtest
