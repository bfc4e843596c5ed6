#pragma once
// A CString copy of a secret for the library's calls (the cipher, the file
// writer, LOGIN), zeroed when it goes.

#include "cli/CSecret.h"
#include "platform/file/CString.h"

class CSecretString {
public:
    explicit CSecretString(const CSecret& secret) : m_str(secret.Bytes()) {}
    ~CSecretString() { m_str.Wipe(); }
    CSecretString(const CSecretString&) = delete;
    CSecretString& operator=(const CSecretString&) = delete;
    CString& Get() { return m_str; }

private:
    CString m_str;
};
