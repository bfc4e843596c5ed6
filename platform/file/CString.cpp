/*
 * Searches the held bytes; an empty `sub` is found at 0.
 */
#include "platform/file/CString.h"

#include <cstring>

int CString::Find(std::string_view sub) const {
    auto pos = m_str.find(sub);
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}
