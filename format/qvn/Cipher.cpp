#include "format/qvn/Cipher.h"

#include "platform/file/CFile.h"
#include "platform/file/CString.h"
#include "platform/file/Exceptions.h"
#include "secret/CSecret.h"

#include <algorithm>
#include <new>

std::int32_t PasswordChecksum(std::string_view password) {
    std::int32_t sum = 0;
    for (std::size_t i = 0; i < password.size(); ++i) {
        std::int32_t weight =
            static_cast<std::int32_t>(i % static_cast<std::size_t>(kChecksumWeightPeriod)) + 1;
        auto b = static_cast<std::int8_t>(password[i]);
        sum += b * weight;
    }
    return sum;
}

std::function<bool(const CString& password)> PasswordChecksumTest(std::int32_t nStored) {
    return
        [nStored](const CString& password) { return PasswordChecksum(password.View()) == nStored; };
}

std::uint8_t CipherByte(bool bEncipher, std::uint8_t c, std::uint32_t position,
                        const unsigned char* key, std::int16_t keyLength) {
    std::uint32_t i = position % static_cast<std::uint32_t>(keyLength);
    auto shift = static_cast<std::uint8_t>(key[i] + (position % 256) + kCipherAddend);
    return static_cast<std::uint8_t>(bEncipher ? c + shift : c - shift);
}

void CipherFile(bool bEncipher, CFile& file, std::string_view password) {
    if (password.size() > static_cast<std::size_t>(kMaxKeyLength))
        AfxThrowArchiveException(CArchiveException::generic);
    auto len = static_cast<std::uint32_t>(file.GetLength());
    file.SeekToBegin();
    auto keyLength = static_cast<std::int16_t>(password.size());
    if (len == 0 || keyLength <= 0)
        return;
    const auto* key = reinterpret_cast<const unsigned char*>(password.data());
    // The shift at position p is key[p mod n] + (p mod 256) + K. The key
    // repeated to n + 256 bytes gives the key bytes of up to 256 positions
    // from any key index without a wrap, so each run of positions up to the
    // next multiple of 256 is one straight loop (which the compiler turns
    // into vector code): the same values as CipherByte, byte by byte.
    // The repeated key and the block of text share one secret (one locked
    // allocation, the costly part), wiped when it goes, whichever way the
    // transformation ends.
    const auto keyCount = static_cast<std::uint32_t>(keyLength);
    const std::uint32_t repeatedSize = keyCount + 256;
    constexpr std::uint32_t blockSize = 4096;
    CSecret workspace;
    try {
        workspace = CSecret::Zeroed(repeatedSize + blockSize);
    } catch (const std::bad_alloc&) {
        AfxThrowMemoryException();
    }
    unsigned char* repeated = workspace.Data();
    for (std::size_t i = 0; i < repeatedSize; ++i)
        repeated[i] = key[i % keyCount];
    const auto addend = static_cast<std::uint8_t>(bEncipher ? kCipherAddend : -kCipherAddend);
    unsigned char* block = workspace.Data() + repeatedSize;
    std::uint32_t position = 0;
    std::uint32_t keyIndex = 0;
    while (position < len) {
        std::uint32_t want = len - position < blockSize ? len - position : blockSize;
        std::uint32_t got = file.Read(block, want);
        if (got == 0)
            break;
        for (std::uint32_t at = 0; at < got;) {
            const std::uint32_t first = (position + at) % 256;
            const std::uint32_t run = std::min(got - at, 256 - first);
            const unsigned char* runKey = repeated + keyIndex;
            unsigned char* bytes = block + at;
            if (bEncipher) {
                for (std::uint32_t i = 0; i < run; ++i)
                    bytes[i] =
                        static_cast<std::uint8_t>(bytes[i] + runKey[i] + (first + i) + addend);
            } else {
                for (std::uint32_t i = 0; i < run; ++i)
                    bytes[i] =
                        static_cast<std::uint8_t>(bytes[i] - runKey[i] - (first + i) + addend);
            }
            keyIndex = (keyIndex + run) % keyCount;
            at += run;
        }
        file.Seek(-static_cast<std::int64_t>(got), CFile::current);
        file.Write(block, got);
        position += got;
    }
}
