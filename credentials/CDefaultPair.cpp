#include "credentials/CDefaultPair.h"

#include "login_api/Login.h"

#include <cstring>

namespace {

// The bytes up to the terminating zero, never past the buffer.
std::string_view FromBuffer(const unsigned char* buffer) {
    const char* p = reinterpret_cast<const char*>(buffer);
    return std::string_view(p, ::strnlen(p, kLoginBufferSize - 1));
}

} // namespace

CDefaultPair CDefaultPair::FromStore(CheckFunction pfnCheck) {
    // CHECK writes the password straight into locked memory: the two
    // buffers lie side by side in one secret (one locked allocation, the
    // costly part), wiped as it goes.
    CSecret buffers = CSecret::Zeroed(2 * kLoginBufferSize);
    unsigned char* user = buffers.Data();
    unsigned char* password = buffers.Data() + kLoginBufferSize;
    pfnCheck(reinterpret_cast<char*>(user), reinterpret_cast<char*>(password));
    return CDefaultPair(CString(FromBuffer(user)), CSecret(FromBuffer(password)));
}
