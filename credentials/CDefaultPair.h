#pragma once
// CDefaultPair: the default user name and password as the module LOGIN
// serves them through CHECK, the first pair tried when a file is opened.
// The password is a CSecret: locked, wiped when the pair goes, never copied
// by accident. The user name is not secret (it stands in every file).

#include "platform/file/CString.h"
#include "secret/CSecret.h"

class CDefaultPair {
public:
    // The shape of the module's CHECK: fills two caller-owned buffers of
    // kLoginBufferSize bytes (login_api/Login.h), each zero-terminated.
    using CheckFunction = void (*)(char* user, char* password);

    CDefaultPair() = default;
    CDefaultPair(CString strUser, CSecret strPassword)
        : m_strUser(std::move(strUser)), m_strPassword(std::move(strPassword)) {}
    CDefaultPair(CDefaultPair&&) = default;
    CDefaultPair& operator=(CDefaultPair&&) = default;
    CDefaultPair(const CDefaultPair&) = delete;
    CDefaultPair& operator=(const CDefaultPair&) = delete;

    // Calls `pfnCheck` (the module's CHECK) once with two buffers of
    // kLoginBufferSize bytes in locked memory and takes each text up to its
    // terminating zero, never past the buffer's last byte, whatever the call
    // left there. The password's buffer becomes the pair's password; the
    // rest is wiped before it returns. An empty store gives two empty texts.
    static CDefaultPair FromStore(CheckFunction pfnCheck);

    CString m_strUser;
    CSecret m_strPassword;
};
