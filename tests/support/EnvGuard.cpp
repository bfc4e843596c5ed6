/*
 * Copies a variable's value on construction and restores it on destruction; m_bHad tells an empty
 * value from an unset variable.
 */
#include "tests/support/EnvGuard.h"

#include <cstdlib>
#include <utility>

namespace qvtest {

EnvGuard::EnvGuard(std::string name) : m_strName(std::move(name)) {
    if (const char* v = std::getenv(m_strName.c_str())) {
        m_bHad = true;
        m_strOld = v;
    }
}

// The delegated constructor saves the old value before the body overwrites it.
EnvGuard::EnvGuard(std::string name, const std::string& value) : EnvGuard(std::move(name)) {
    ::setenv(m_strName.c_str(), value.c_str(), 1);
}

EnvGuard::~EnvGuard() {
    if (m_bHad)
        ::setenv(m_strName.c_str(), m_strOld.c_str(), 1);
    else
        ::unsetenv(m_strName.c_str());
}

} // namespace qvtest
