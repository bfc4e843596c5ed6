#pragma once
// The password checksum and the position-keyed byte cipher of .qvn files.

#include <cstdint>
#include <functional>
#include <string_view>

class CFile;
class CString;

// The two constants of the file format. A file can be read only by a build
// that uses the same two values as the build that wrote it: never change them.
inline constexpr int kChecksumWeightPeriod = 8;     // P: weights run 1..P, then again
inline constexpr std::uint8_t kCipherAddend = 0x35; // K: added when enciphering
// The key length is a signed 16-bit count: the longest password a .qvn
// file can be keyed with.
inline constexpr int kMaxKeyLength = 32767;

// Weighted sum of the password's bytes read as signed 8-bit values, the
// weight of byte i being (i mod P) + 1. The empty password gives 0.
std::int32_t PasswordChecksum(std::string_view password);

// The password test of a .qvn file (what SettlePassword takes): a password
// fits when its checksum equals the stored checksum `nStored`, so any
// password of that checksum fits.
std::function<bool(const CString& password)> PasswordChecksumTest(std::int32_t nStored);

// Transforms one byte at `position` with the key of `keyLength` bytes
// (keyLength > 0, which the caller guarantees). Enciphering adds the key
// byte at position mod keyLength, position mod 256 and K, modulo 256;
// deciphering subtracts them.
std::uint8_t CipherByte(bool bEncipher, std::uint8_t c, std::uint32_t position,
                        const unsigned char* key, std::int16_t keyLength);

// Transforms every byte of `file` in place, each on its own, positions
// counting from 0 at its first byte. An empty file or an empty password
// leaves the file unchanged. The file's length never changes; the current
// position is left at the end. A password longer than kMaxKeyLength is
// refused (CArchiveException generic), the file untouched: it would be cut
// to a length that leaves the text in plain under its checksum.
void CipherFile(bool bEncipher, CFile& file, std::string_view password);
