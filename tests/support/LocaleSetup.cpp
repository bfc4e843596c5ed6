/*
 * Makes sure a test program's locale exists and then selects it through LANG.
 * RegisterLocaleEnvironment queues an environment whose SetUp calls EnsureLocale and keeps the
 * outcome in one shared string, which LocaleProblem hands to the tests. An empty string means
 * success, so the tests can tell a usable locale from a reason to skip.
 */
#include "tests/support/LocaleSetup.h"

#include <gtest/gtest.h>

#include <cctype>
#include <clocale>
#include <cstdlib>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace qvtest {

namespace {

// The text starts out non-empty, so a test that runs without the environment also sees a problem.
std::string& Problem() {
    static std::string s_problem = "the locale environment was not set up";
    return s_problem;
}

bool Installed(const std::string& name) {
    // The name is copied because the next setlocale call may overwrite the storage behind the
    // pointer. Trying the locale changes the whole process, so the old one is put back.
    const char* pszOld = std::setlocale(LC_ALL, nullptr);
    const std::string old = pszOld ? pszOld : "C";
    const bool ok = std::setlocale(LC_ALL, name.c_str()) != nullptr;
    std::setlocale(LC_ALL, old.c_str());
    return ok;
}

class LocaleEnvironment : public ::testing::Environment {
public:
    LocaleEnvironment(std::string name, std::string source)
        : m_strName(std::move(name)), m_strSource(std::move(source)) {}
    void SetUp() override {
        Problem() = EnsureLocale(m_strName, m_strSource);
        // On failure the language variables stay as they were.
        if (!Problem().empty())
            return;
        ::setenv("LANG", m_strName.c_str(), 1);
        ::unsetenv("LC_ALL");
        ::unsetenv("LC_MESSAGES");
        ::unsetenv("LANGUAGE");
    }

private:
    std::string m_strName;
    std::string m_strSource;
};

} // namespace

std::string EnsureLocale(const std::string& name, const std::string& source) {
    if (Installed(name))
        return {};
    if (::geteuid() != 0)
        return name + " is not installed and only root can generate it";
    if (::access("/usr/bin/localedef", X_OK) != 0)
        return "localedef is missing (package locales)";
    const pid_t pid = ::fork();
    // The child leaves through _exit if exec fails, so it runs none of the test program's exit
    // handlers.
    if (pid == 0) {
        ::execl("/usr/bin/localedef", "localedef", "-i", source.c_str(), "-c", "-f", "UTF-8",
                name.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid)
        return "localedef could not run";
    // The exit status of localedef is not consulted; whether the locale can now be selected
    // decides.
    if (!Installed(name))
        return "localedef could not generate " + name;
    return {};
}

bool RegisterLocaleEnvironment(const char* pszName, const char* pszSource) {
    static bool registered = false;
    if (!registered) {
        ::testing::AddGlobalTestEnvironment(new LocaleEnvironment(pszName, pszSource));
        registered = true;
    }
    return true;
}

const std::string& LocaleProblem() {
    return Problem();
}

} // namespace qvtest
