#pragma once
// How qvn's own failures travel: as values, up to main, which prints the
// message and exits with the code. Failures of the file format's reader and
// writer arrive as the platform's exceptions and are turned into these at
// the one place that calls the library.

#include <optional>
#include <string>
#include <utility>
#include <variant>

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

struct CFailure {
    int m_nExitCode = kExitFailure;
    std::string m_strMessage; // one line, without the program's name
};

inline CFailure Failure(std::string message) {
    return {kExitFailure, std::move(message)};
}
inline CFailure UsageFailure(std::string message) {
    return {kExitUsage, std::move(message)};
}

// Either a value or the failure that stopped it.
template <class T> class CResult {
public:
    CResult(T value) : m_v(std::in_place_index<0>, std::move(value)) {}
    CResult(CFailure failure) : m_v(std::in_place_index<1>, std::move(failure)) {}

    bool Ok() const { return m_v.index() == 0; }
    T& Value() { return std::get<0>(m_v); }
    const T& Value() const { return std::get<0>(m_v); }
    const CFailure& Failure() const { return std::get<1>(m_v); }

private:
    std::variant<T, CFailure> m_v;
};

// Success (nothing) or a failure.
using CStatus = std::optional<CFailure>;
