/*
 * Sums a password into the .qvn checksum and shifts a file's bytes in place by amounts taken from
 * the password and the position, so the opposite direction restores them.
 */
#include "Cipher.h"

#include "CFile.h"
#include "CString.h"

std::int32_t PasswordChecksum(CString password) {
    std::int32_t sum = 0;
    for (int i = 0; i < password.GetLength(); ++i) {
        std::int32_t weight = (i % kChecksumWeightPeriod) + 1;
        // Bytes from 0x80 up count as negative: 0xE9 adds -23 times its weight.
        auto b = static_cast<std::int8_t>(password[i]);
        sum += b * weight;
    }
    password.Wipe();
    return sum;
}

std::uint8_t CipherByte(bool bEncipher, std::uint8_t c, std::uint32_t position,
                        const unsigned char* key, std::int16_t keyLength) {
    std::uint32_t i = position % static_cast<std::uint32_t>(keyLength);
    // Shift and result are both cut to 8 bits, so subtracting undoes adding: 250 + 10 gives 4, and
    // 4 - 10 gives 250.
    auto shift = static_cast<std::uint8_t>(key[i] + (position % 256) + kCipherAddend);
    return static_cast<std::uint8_t>(bEncipher ? c + shift : c - shift);
}

void CipherFile(bool bEncipher, CFile& file, const CString& password) {
    auto len = static_cast<std::uint32_t>(file.GetLength());
    file.SeekToBegin();
    // The key length is a signed 16-bit count; a longer password would be
    // cut there, which no caller does (passwords hold at most 20 bytes).
    auto keyLength = static_cast<std::int16_t>(password.GetLength());
    // CipherByte takes a remainder by the key length, so an empty password must stop here; the
    // bytes stay as they are.
    if (len == 0 || keyLength <= 0)
        return;
    const auto* key = reinterpret_cast<const unsigned char*>(password.GetString());
    for (std::uint32_t position = 0; position < len; ++position) {
        std::uint8_t b = 0;
        file.Read(&b, 1);
        b = CipherByte(bEncipher, b, position, key, keyLength);
        // Steps back so that Write replaces the byte just read and leaves the position at the next
        // one.
        file.Seek(-1, CFile::current);
        file.Write(&b, 1);
    }
}
