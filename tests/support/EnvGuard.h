#pragma once
// An environment variable kept as it was around a test that changes it.

#include <string>

namespace qvtest {

// Notes the variable `name` (or that it is unset) and puts it back when it
// goes; the second form sets it to `value` meanwhile.
class EnvGuard {
public:
    explicit EnvGuard(std::string name);
    EnvGuard(std::string name, const std::string& value);
    ~EnvGuard();
    EnvGuard(const EnvGuard&) = delete;
    EnvGuard& operator=(const EnvGuard&) = delete;

private:
    std::string m_strName;
    bool m_bHad = false;
    std::string m_strOld;
};

} // namespace qvtest
