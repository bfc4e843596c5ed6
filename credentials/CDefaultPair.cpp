#include "credentials/CDefaultPair.h"

#include "login_api/Login.h"

#include <cstring>

namespace {

// CHECK's buffers hold the default password: wiped when done.
struct CheckBuffers {
    char user[kLoginBufferSize] = {};
    char password[kLoginBufferSize] = {};
    ~CheckBuffers() {
        SecureZero(user, sizeof user);
        SecureZero(password, sizeof password);
    }
};

// The bytes up to the terminating zero, never past the buffer.
CString FromBuffer(const char* buf) {
    return CString(buf, ::strnlen(buf, kLoginBufferSize - 1));
}

} // namespace

CDefaultPair CDefaultPair::FromStore(CheckFunction pfnCheck) {
    CheckBuffers buffers;
    pfnCheck(buffers.user, buffers.password);
    return CDefaultPair(FromBuffer(buffers.user), FromBuffer(buffers.password));
}
