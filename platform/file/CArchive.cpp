#include "platform/file/CArchive.h"

#include "platform/file/Exceptions.h"
#include "secret/CSecret.h"

#include <algorithm>
#include <cstring>

CArchive::CArchive(CFile* pFile, Mode mode, std::uint32_t nBufSize)
    : m_pFile(pFile), m_mode(mode), m_buf(std::max<std::uint32_t>(nBufSize, 16)) {}

CArchive::~CArchive() {
    // A storing archive that was not closed still hands its bytes over, unless
    // an exception is on its way (then the output is being abandoned anyway).
    if (m_pFile && IsStoring() && std::uncaught_exceptions() == 0) {
        try {
            Flush();
        } catch (...) {
        }
    }
    // The buffer may have carried a document's plaintext.
    CSecret::WipeBytes(m_buf.data(), m_buf.size());
}

void CArchive::RequireLoading() const {
    if (!m_pFile || !IsLoading())
        AfxThrowArchiveException(CArchiveException::writeOnly);
}

void CArchive::RequireStoring() const {
    if (!m_pFile || !IsStoring())
        AfxThrowArchiveException(CArchiveException::readOnly);
}

void CArchive::FillBuffer() {
    m_cur = 0;
    m_lim = m_pFile->Read(m_buf.data(), static_cast<std::uint32_t>(m_buf.size()));
}

std::uint32_t CArchive::Read(void* buf, std::uint32_t n) {
    RequireLoading();
    auto* out = static_cast<unsigned char*>(buf);
    std::uint32_t done = 0;
    while (done < n) {
        if (m_cur == m_lim && n - done >= m_buf.size()) {
            // As much as the buffer holds or more: straight from the file.
            const std::uint32_t got = m_pFile->Read(out + done, n - done);
            if (got == 0)
                break;
            done += got;
            continue;
        }
        if (m_cur == m_lim) {
            FillBuffer();
            if (m_lim == 0)
                break;
        }
        std::uint32_t take = std::min(n - done, m_lim - m_cur);
        std::memcpy(out + done, m_buf.data() + m_cur, take);
        m_cur += take;
        done += take;
    }
    return done;
}

std::uint32_t CArchive::Peek(void* buf, std::uint32_t n) {
    RequireLoading();
    n = std::min(n, static_cast<std::uint32_t>(m_buf.size()));
    if (m_lim - m_cur < n) {
        // The bytes left go to the front, and the file fills up behind them.
        std::memmove(m_buf.data(), m_buf.data() + m_cur, m_lim - m_cur);
        m_lim -= m_cur;
        m_cur = 0;
        while (m_lim < n) {
            const std::uint32_t got = m_pFile->Read(
                m_buf.data() + m_lim, static_cast<std::uint32_t>(m_buf.size()) - m_lim);
            if (got == 0)
                break;
            m_lim += got;
        }
    }
    const std::uint32_t take = std::min(n, m_lim - m_cur);
    std::memcpy(buf, m_buf.data() + m_cur, take);
    return take;
}

void CArchive::ReadExact(void* buf, std::uint32_t n) {
    if (Read(buf, n) != n)
        AfxThrowArchiveException(CArchiveException::endOfFile);
}

void CArchive::Write(const void* buf, std::uint32_t n) {
    RequireStoring();
    auto* in = static_cast<const unsigned char*>(buf);
    // A block as large as the buffer goes to the file as it is, after what
    // is buffered: copying it through the buffer would only cost time.
    if (n >= m_buf.size()) {
        Flush();
        m_pFile->Write(in, n);
        return;
    }
    while (n > 0) {
        if (m_lim == m_buf.size())
            Flush();
        std::uint32_t take = std::min(n, static_cast<std::uint32_t>(m_buf.size()) - m_lim);
        std::memcpy(m_buf.data() + m_lim, in, take);
        m_lim += take;
        in += take;
        n -= take;
    }
}

void CArchive::Flush() {
    if (!m_pFile || !IsStoring() || m_lim == 0)
        return;
    std::uint32_t n = m_lim;
    m_lim = 0; // the bytes are the file's now, whether or not it takes them
    m_pFile->Write(m_buf.data(), n);
}

void CArchive::Close() {
    if (m_pFile && IsStoring())
        Flush();
    m_pFile = nullptr;
}

namespace {
template <typename T> void PutLE(CArchive& ar, T v) {
    unsigned char b[sizeof(T)];
    auto u = static_cast<std::make_unsigned_t<T>>(v);
    for (std::size_t i = 0; i < sizeof(T); ++i)
        b[i] = static_cast<unsigned char>(u >> (8 * i));
    ar.Write(b, sizeof(T));
}
template <typename T> T GetLE(CArchive& ar) {
    unsigned char b[sizeof(T)];
    ar.ReadExact(b, sizeof(T));
    std::make_unsigned_t<T> u = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        u = static_cast<std::make_unsigned_t<T>>(u | (std::make_unsigned_t<T>(b[i]) << (8 * i)));
    return static_cast<T>(u);
}
} // namespace

CArchive& CArchive::operator<<(std::uint8_t v) {
    PutLE(*this, v);
    return *this;
}
CArchive& CArchive::operator<<(std::uint16_t v) {
    PutLE(*this, v);
    return *this;
}
CArchive& CArchive::operator<<(std::int32_t v) {
    PutLE(*this, v);
    return *this;
}
CArchive& CArchive::operator<<(std::uint32_t v) {
    PutLE(*this, v);
    return *this;
}

CArchive& CArchive::operator<<(const CString& s) {
    auto n = static_cast<std::uint32_t>(s.Str().size());
    if (n > kMaxStringLength)
        AfxThrowArchiveException(CArchiveException::badIndex);
    if (n < 0xFF) {
        *this << static_cast<std::uint8_t>(n);
    } else {
        *this << static_cast<std::uint8_t>(0xFF);
        *this << static_cast<std::uint16_t>(n);
    }
    Write(s.Str().data(), n);
    return *this;
}

CArchive& CArchive::operator>>(std::uint8_t& v) {
    v = GetLE<std::uint8_t>(*this);
    return *this;
}
CArchive& CArchive::operator>>(std::uint16_t& v) {
    v = GetLE<std::uint16_t>(*this);
    return *this;
}
CArchive& CArchive::operator>>(std::int32_t& v) {
    v = GetLE<std::int32_t>(*this);
    return *this;
}
CArchive& CArchive::operator>>(std::uint32_t& v) {
    v = GetLE<std::uint32_t>(*this);
    return *this;
}

CArchive& CArchive::operator>>(CString& s) {
    std::uint8_t b = 0;
    *this >> b;
    std::uint32_t n = b;
    if (b == 0xFF) {
        // 0xFF announces a 16-bit length, whatever that length turns out to be.
        std::uint16_t w = 0;
        *this >> w;
        n = w;
    }
    if (n > kMaxStringLength)
        AfxThrowArchiveException(CArchiveException::badIndex);
    std::string tmp(n, '\0');
    ReadExact(tmp.data(), n);
    s = CString(std::move(tmp));
    return *this;
}
