/*
 * Turns the edit view's bytes into clipboard data and back, and takes timed copies off the
 * clipboard again. MakeData and BytesFrom are the two directions: one private format plus plain
 * text goes out, and the best format the reader can use comes in. Put hands the data to the
 * clipboard and starts the timer; the timer, the application's quit and the destructor all end in
 * ClearRememberedCopy. Each clipboard change drops the cached HasText answer, which is asked for
 * again only when needed.
 */
#include "platform/window/CEditClipboard.h"

#include "platform/window/CAppIdentity.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTimer>
#include <algorithm>
#include <limits>

namespace {

QString PrivateType(ETextAlphabet alphabet) {
    return alphabet == ETextAlphabet::utf8 ? CEditClipboard::Utf8ByteMimeType()
                                           : CEditClipboard::ByteMimeType();
}

ETextAlphabet Other(ETextAlphabet alphabet) {
    return alphabet == ETextAlphabet::utf8 ? ETextAlphabet::codePage : ETextAlphabet::utf8;
}

// The explicit size keeps zero bytes inside the data; a plain C-string conversion would stop at
// the first one.
std::string ToString(const QByteArray& raw) {
    return std::string(raw.constData(), static_cast<std::size_t>(raw.size()));
}

} // namespace

CEditClipboard::CEditClipboard(QObject* pParent, std::function<void()> onChange)
    : QObject(pParent), m_onChange(std::move(onChange)) {
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, [this] {
        // Dropped before the callback runs, so that a HasText call from inside it asks the
        // clipboard afresh.
        m_nHasText = -1;
        if (m_onChange)
            m_onChange();
    });
    m_pClearTimer = new QTimer(this);
    m_pClearTimer->setSingleShot(true);
    connect(m_pClearTimer, &QTimer::timeout, this, &CEditClipboard::ClearRememberedCopy);
    // At exit the platform may hand what the program owns on the clipboard
    // to a clipboard manager: a copy meant to go is taken off first.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &CEditClipboard::ClearRememberedCopy);
}

// Clearing may raise dataChanged and so run m_onChange, whose target must still be alive here.
// Without an application object there is no clipboard to ask.
CEditClipboard::~CEditClipboard() {
    if (QCoreApplication::instance())
        ClearRememberedCopy();
}

QMimeData* CEditClipboard::MakeData(std::string_view bytes, const CTextModel& model) {
    auto* pData = new QMimeData;
    pData->setData(PrivateType(model.GetAlphabet()),
                   QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    pData->setText(QString::fromStdString(model.PlainUtf8FromBytes(bytes)));
    return pData;
}

// Tries the model's own private format, then the other alphabet's, then plain text. UTF-8 bytes
// that fail the check fall through to the plain text. A private format with no bytes gives an
// empty string, whereas nullopt means that nothing usable was found.
std::optional<std::string> CEditClipboard::BytesFrom(const QMimeData* pData,
                                                     const CTextModel& model) {
    if (!pData)
        return std::nullopt;
    const ETextAlphabet own = model.GetAlphabet();
    if (pData->hasFormat(PrivateType(own)))
        return ToString(pData->data(PrivateType(own)));
    const ETextAlphabet other = Other(own);
    if (pData->hasFormat(PrivateType(other))) {
        std::string raw = ToString(pData->data(PrivateType(other)));
        // A copy from the other alphabet's view is its UTF-8 only when valid.
        if (other == ETextAlphabet::codePage || IsStrictUtf8(raw))
            return model.BytesFromAlphabet(raw, other);
    }
    if (pData->hasText()) {
        // Held in a local because the view passed on points into its buffer.
        const QString text = pData->text();
        return model.BytesFromOutside(
            std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                static_cast<std::size_t>(text.size())));
    }
    return std::nullopt;
}

QString CEditClipboard::ByteMimeType() {
    return QString::fromStdString(AfxGetAppIdentity().m_strMimePrefix + "bytes");
}

QString CEditClipboard::Utf8ByteMimeType() {
    return QString::fromStdString(AfxGetAppIdentity().m_strMimePrefix + "utf8");
}

bool CEditClipboard::HoldsText(const QMimeData* pData) {
    return pData && (pData->hasFormat(ByteMimeType()) || pData->hasFormat(Utf8ByteMimeType()) ||
                     pData->hasText());
}

void CEditClipboard::Put(QMimeData* pData, int nClearSeconds) {
    QApplication::clipboard()->setMimeData(pData);
    if (nClearSeconds > 0) {
        m_pRememberedCopy = pData;
        // QTimer counts milliseconds in an int.
        m_pClearTimer->start(std::min(nClearSeconds, std::numeric_limits<int>::max() / 1000) *
                             1000);
    } else {
        m_pRememberedCopy = nullptr;
        m_pClearTimer->stop();
    }
}

void CEditClipboard::ClearRememberedCopy() {
    m_pClearTimer->stop();
    // Null also when the clipboard has already deleted the copy, as the QPointer resets itself.
    if (!m_pRememberedCopy)
        return;
    QClipboard* pClipboard = QApplication::clipboard();
    // The clipboard hands back its own data while this program owns it; once
    // another program has taken it over, it answers with that one's.
    if (pClipboard->mimeData() == m_pRememberedCopy.data())
        pClipboard->clear();
    m_pRememberedCopy = nullptr;
}

bool CEditClipboard::HasText() const {
    if (m_nHasText < 0)
        m_nHasText = HoldsText(QApplication::clipboard()->mimeData()) ? 1 : 0;
    return m_nHasText != 0;
}
