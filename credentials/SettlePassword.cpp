/*
 * Tries the default pair, then a single question, and passes whichever password the test accepts
 * on to the caller by moving it.
 */
#include "credentials/SettlePassword.h"

#include <utility>

CSettledPassword SettlePassword(const CString& strFileUser, const PasswordTest& test,
                                CDefaultPair* pDefaults, const PasswordAsker& ask) {
    using Outcome = CSettledPassword::Outcome;
    // Moved, not copied: a copy would be one more locked allocation.
    if (pDefaults && strFileUser == pDefaults->m_strUser && test(pDefaults->m_strPassword))
        return CSettledPassword(Outcome::defaultPair, std::move(pDefaults->m_strPassword));

    CPasswordAnswer answer = ask(strFileUser);
    switch (answer.GetKind()) {
    case CPasswordAnswer::Kind::stopped:
        return CSettledPassword(Outcome::stopped);
    case CPasswordAnswer::Kind::cancelled:
        return CSettledPassword(Outcome::refused);
    case CPasswordAnswer::Kind::typed:
        break;
    }
    // The test only borrows the password, which is moved out afterwards; moving it first would
    // leave the test nothing to check.
    if (!test(answer.GetPassword()))
        return CSettledPassword(Outcome::refused);
    return CSettledPassword(Outcome::typed, answer.TakePassword());
}
