#pragma once
// CEditClipboard: how the edit view uses the clipboard. A copy carries the
// raw bytes in a private format of the text's alphabet beside plain text for
// other programs, so a paste inside the editor gives back exactly the same
// bytes (a paste from a view of the other alphabet, the same characters).
//
// Secret copies: a copy of a secret text also carries kSecretHintMimeType
// with the value "secret", which clipboard managers honour by keeping no
// history of it. With SetClearSeconds(N > 0) the clipboard is emptied N
// seconds after such a copy, and when the program quits, each time only while
// the clipboard still holds that very copy: whatever was copied since, here
// or in another program, stays.

#include "platform/file/CTextModel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>
#include <string>

class QMimeData;
class QTimer;

class CEditClipboard : public QObject {
    Q_OBJECT
public:
    // The clipboard formats that carry the raw bytes: code-page text, UTF-8,
    // named after the application (CAppIdentity's MIME prefix + "bytes" or
    // "utf8").
    static QString ByteMimeType();
    static QString Utf8ByteMimeType();
    // The format that asks clipboard managers to keep no history of a copy.
    static constexpr const char* kSecretHintMimeType = "x-kde-passwordManagerHint";

    // onChange is called whenever HasText's answer may have changed.
    CEditClipboard(QObject* pParent, std::function<void()> onChange);
    ~CEditClipboard() override;

    // What a copy, a drag or the X selection carries for `bytes`.
    static QMimeData* MakeData(std::string_view bytes, const CTextModel& model, bool bSecret);
    // The bytes that `pData` carries, in the model's alphabet: its private
    // bytes when it has them, else its plain text as text from outside.
    static std::optional<std::string> BytesFrom(const QMimeData* pData, const CTextModel& model);
    static bool HoldsText(const QMimeData* pData);

    // Puts `pData` (made by MakeData) on the clipboard; a secret copy is
    // remembered for emptying.
    void Put(QMimeData* pData, bool bSecret);
    // Empties the clipboard while it still holds the remembered secret copy.
    void ClearSecretCopy();

    // Whether the clipboard holds text, kept up to date from the clipboard's
    // change signal: asking the clipboard itself is a round trip to the
    // display server, too slow for every idle update.
    bool HasText() const;

    // Seconds after a secret copy until the clipboard is emptied; 0 (the
    // default, and what a negative value means) never empties it.
    void SetClearSeconds(int nSeconds);
    int GetClearSeconds() const { return m_nClearSeconds; }

private:
    std::function<void()> m_onChange;
    mutable int m_nHasText = -1; // -1: not known yet
    int m_nClearSeconds = 0;
    // The last secret copy while it is on the clipboard: the clipboard
    // deletes it when anything else takes its place.
    QPointer<QMimeData> m_pSecretCopy;
    QTimer* m_pClearTimer = nullptr;
};
