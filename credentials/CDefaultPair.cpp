#include "credentials/CDefaultPair.h"

#include "login_api/Login.h"

#include <cstring>

namespace {

// The bytes up to the terminating zero, never past the buffer.
std::string_view FromBuffer(const CSecret& buffer) {
    const char* p = reinterpret_cast<const char*>(buffer.Data());
    return std::string_view(p, ::strnlen(p, kLoginBufferSize - 1));
}

} // namespace

CDefaultPair CDefaultPair::FromStore(CheckFunction pfnCheck) {
    // CHECK writes the password straight into locked memory; both buffers
    // are wiped as they go.
    CSecret user = CSecret::Zeroed(kLoginBufferSize);
    CSecret password = CSecret::Zeroed(kLoginBufferSize);
    pfnCheck(reinterpret_cast<char*>(user.Data()), reinterpret_cast<char*>(password.Data()));
    return CDefaultPair(CString(FromBuffer(user)), CSecret(FromBuffer(password)));
}
