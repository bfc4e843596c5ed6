#pragma once
// Settling which password opens a file: the one rule that the editor's
// document and qvn both follow, so that a file opens, or does not, the same
// way in either. Each front end brings only how to ask (the Enter password
// dialog; qvn's terminal prompt or --password-fd) and how to show the
// outcome (a message box and the platform's exception; a line on standard
// error). The file format brings only how to test a password.
//
// The order, for a file whose header gave its user name:
//   1. The default pair (CDefaultPair::FromStore, read once by the caller
//      before anything is asked): taken when its user name equals the
//      file's, byte for byte and letter case included, and the test accepts
//      its password. Nothing is asked then.
//   2. Otherwise the user is asked once; there is no second attempt. A
//      cancel is a refusal. A typed password is taken when the test
//      accepts it, else refused. The user name is only shown: the file's
//      stays the file's, whatever the asker's user typed there.
//   3. A refusal is for the caller to show as the text TextId::invalidCredentials
//      (credentials/CredentialRules.h) and to end the open with.

#include "credentials/CDefaultPair.h"
#include "platform/file/CString.h"
#include "secret/CSecret.h"

#include <functional>

// Whether `password` opens the file at hand. The file format supplies it,
// so a second format brings its own test and no caller changes:
//   - a .qvn file compares the password's checksum with the stored one
//     (PasswordChecksumTest, format/qvn/Cipher.h); a different password of
//     the same checksum passes;
//   - a format whose body carries an authentication tag would try to open
//     it with a key made from the password.
// SettlePassword calls the test at most twice, with the default password
// (only when the user names are equal) and then with the typed one, and
// stops at the first password it accepts; that one is the settled
// password. A costly test may therefore keep what it opened (the deciphered
// text, say, in a place its closure captured) for the caller to use after a
// settled outcome, instead of doing the work twice.
using PasswordTest = std::function<bool(const CSecret& password)>;

// What the asker got from the user.
class CPasswordAnswer {
public:
    enum class Kind {
        typed,     // the user gave a password
        cancelled, // the user declined (the dialog's Cancel, Ctrl-D at a prompt)
        stopped,   // the front end could not ask or could not take the answer
                   // (qvn: no terminal, a failing descriptor, a character the
                   // code page lacks); it keeps and reports its own failure
    };

    static CPasswordAnswer Typed(CSecret strPassword) {
        return CPasswordAnswer(Kind::typed, std::move(strPassword));
    }
    static CPasswordAnswer Cancelled() { return CPasswordAnswer(Kind::cancelled, CSecret()); }
    static CPasswordAnswer Stopped() { return CPasswordAnswer(Kind::stopped, CSecret()); }

    CPasswordAnswer(CPasswordAnswer&&) = default;
    CPasswordAnswer& operator=(CPasswordAnswer&&) = default;
    CPasswordAnswer(const CPasswordAnswer&) = delete;
    CPasswordAnswer& operator=(const CPasswordAnswer&) = delete;

    Kind GetKind() const { return m_kind; }
    // The typed password; empty for the other kinds.
    const CSecret& GetPassword() const { return m_strPassword; }
    // The typed password, moved out; the answer holds none after.
    CSecret TakePassword() { return std::move(m_strPassword); }

private:
    CPasswordAnswer(Kind kind, CSecret strPassword)
        : m_kind(kind), m_strPassword(std::move(strPassword)) {}

    Kind m_kind;
    CSecret m_strPassword;
};

// Asks the user, once, for the password of the file whose user name is
// `strUser` (to be shown, not to be changed).
using PasswordAsker = std::function<CPasswordAnswer(const CString& strUser)>;

// The outcome of SettlePassword.
class CSettledPassword {
public:
    enum class Outcome {
        defaultPair, // the default pair fitted; nobody was asked
        typed,       // the asker's password passed the test
        refused,     // cancelled, or the typed password failed the test
        stopped,     // the asker stopped; its own failure tells why
    };

    explicit CSettledPassword(Outcome outcome, CSecret strPassword = CSecret())
        : m_outcome(outcome), m_strPassword(std::move(strPassword)) {}
    CSettledPassword(CSettledPassword&&) = default;
    CSettledPassword& operator=(CSettledPassword&&) = default;
    CSettledPassword(const CSettledPassword&) = delete;
    CSettledPassword& operator=(const CSettledPassword&) = delete;

    Outcome GetOutcome() const { return m_outcome; }
    // True for defaultPair and typed: GetPassword opens the file.
    bool IsSettled() const {
        return m_outcome == Outcome::defaultPair || m_outcome == Outcome::typed;
    }
    // The settled password; empty unless IsSettled.
    const CSecret& GetPassword() const { return m_strPassword; }
    // The settled password, moved out; the outcome holds none after.
    CSecret TakePassword() { return std::move(m_strPassword); }

private:
    Outcome m_outcome;
    CSecret m_strPassword;
};

// Settles the password of a file whose header named `strFileUser`, in the
// order above. `pDefaults` is the default pair, or nullptr where the user
// gave the password explicitly and the store is not to be consulted (qvn's
// --password-fd). `test` and `ask` are called as the order says and at no
// other time: `ask` never when the default pair fits, else exactly once.
// When the default pair fits, its password moves into the outcome and the
// pair keeps none. Whatever `test` or `ask` throws passes through unchanged.
CSettledPassword SettlePassword(const CString& strFileUser, const PasswordTest& test,
                                CDefaultPair* pDefaults, const PasswordAsker& ask);
