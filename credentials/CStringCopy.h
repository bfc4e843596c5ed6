#pragma once
// CStringCopy: a CString copy of a secret for a call whose interface takes
// a CString (the module's LOGIN), wiped when it goes. Keep it to the call:
// it is the one unlocked copy a login makes of its password.

#include "platform/file/CString.h"
#include "secret/CSecret.h"

class CStringCopy {
public:
    explicit CStringCopy(const CSecret& secret) : m_str(secret.View()) {}
    ~CStringCopy() { m_str.Wipe(); }
    CStringCopy(const CStringCopy&) = delete;
    CStringCopy& operator=(const CStringCopy&) = delete;

    CString& Get() { return m_str; }

private:
    CString m_str;
};
