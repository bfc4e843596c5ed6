#pragma once
// CStringCopy: a CString copy of a secret for a call whose interface takes
// a CString (the module's LOGIN), wiped when it goes. Keep it to the call:
// it is the one unlocked copy a login makes of its password. The call reads
// the string and never changes it, so the copy's block is the one wiped.

#include "platform/file/CString.h"
#include "secret/CSecret.h"

class CStringCopy {
public:
    explicit CStringCopy(const CSecret& secret) : m_str(secret.View()) {}
    ~CStringCopy() { CSecret::WipeBytes(m_str.GetBuffer(), m_str.Str().size()); }
    CStringCopy(const CStringCopy&) = delete;
    CStringCopy& operator=(const CStringCopy&) = delete;

    CString& Get() { return m_str; }

private:
    CString m_str;
};
