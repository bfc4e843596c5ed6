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
    // CHECK writes the password straight into locked memory, the pair's
    // own: the password's buffer and the user name's lie side by side in one
    // secret (one locked allocation, the costly part), cut down to the
    // password once the name is copied out, which wipes the rest.
    CSecret pair = CSecret::Zeroed(2 * kLoginBufferSize);
    unsigned char* password = pair.Data();
    unsigned char* user = pair.Data() + kLoginBufferSize;
    pfnCheck(reinterpret_cast<char*>(user), reinterpret_cast<char*>(password));
    CString strUser(FromBuffer(user));
    pair.Truncate(FromBuffer(password).size());
    return CDefaultPair(std::move(strUser), std::move(pair));
}
