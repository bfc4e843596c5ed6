#include "format/qvn/Cipher.h"

#include "platform/file/CFile.h"
#include "platform/file/CString.h"
#include "platform/file/Exceptions.h"

std::int32_t PasswordChecksum(CString password) {
    std::int32_t sum = 0;
    for (int i = 0; i < password.GetLength(); ++i) {
        std::int32_t weight = (i % kChecksumWeightPeriod) + 1;
        auto b = static_cast<std::int8_t>(password[i]);
        sum += b * weight;
    }
    password.Wipe();
    return sum;
}

std::function<bool(const CString& password)> PasswordChecksumTest(std::int32_t nStored) {
    return [nStored](const CString& password) { return PasswordChecksum(password) == nStored; };
}

std::uint8_t CipherByte(bool bEncipher, std::uint8_t c, std::uint32_t position,
                        const unsigned char* key, std::int16_t keyLength) {
    std::uint32_t i = position % static_cast<std::uint32_t>(keyLength);
    auto shift = static_cast<std::uint8_t>(key[i] + (position % 256) + kCipherAddend);
    return static_cast<std::uint8_t>(bEncipher ? c + shift : c - shift);
}

void CipherFile(bool bEncipher, CFile& file, const CString& password) {
    if (password.GetLength() > kMaxKeyLength)
        AfxThrowArchiveException(CArchiveException::generic);
    auto len = static_cast<std::uint32_t>(file.GetLength());
    file.SeekToBegin();
    auto keyLength = static_cast<std::int16_t>(password.GetLength());
    if (len == 0 || keyLength <= 0)
        return;
    const auto* key = reinterpret_cast<const unsigned char*>(password.GetString());
    // Each byte is transformed on its own at its own position; the file is
    // read and written back a block at a time only to spare the calls.
    unsigned char block[4096];
    std::uint32_t position = 0;
    // CipherByte's key index and position byte, carried from byte to byte
    // instead of a modulo each: the same values, counted up and wrapped.
    const auto keyCount = static_cast<std::uint32_t>(keyLength);
    std::uint32_t keyIndex = 0;
    std::uint8_t positionByte = 0;
    while (position < len) {
        std::uint32_t want = len - position < sizeof block
                                 ? len - position
                                 : static_cast<std::uint32_t>(sizeof block);
        std::uint32_t got = file.Read(block, want);
        if (got == 0)
            break;
        for (std::uint32_t i = 0; i < got; ++i) {
            auto shift = static_cast<std::uint8_t>(key[keyIndex] + positionByte + kCipherAddend);
            block[i] = static_cast<std::uint8_t>(bEncipher ? block[i] + shift : block[i] - shift);
            if (++keyIndex == keyCount)
                keyIndex = 0;
            ++positionByte;
        }
        file.Seek(-static_cast<std::int64_t>(got), CFile::current);
        file.Write(block, got);
        position += got;
    }
    SecureZero(block, sizeof block);
}
