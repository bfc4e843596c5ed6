#pragma once
// CEditClipboard: how the edit view uses the clipboard. A copy carries the
// raw bytes in a private format of the text's alphabet beside plain text for
// other programs, so a paste inside the application gives back exactly the same
// bytes (a paste from a view of the other alphabet, the same characters).
//
// A copy may be put on the clipboard for a while only: it is taken off again
// after the seconds given with it, and when the program quits, each time only
// while the clipboard still holds that very copy; whatever was copied since,
// here or in another program, stays. Which copies those are, and what else a
// copy carries, is the application's to say (CEditView::MarkCopy,
// CEditView::GetCopyClearSeconds).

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

    // onChange is called whenever HasText's answer may have changed.
    CEditClipboard(QObject* pParent, std::function<void()> onChange);
    ~CEditClipboard() override;

    // What a copy, a drag or the X selection carries for `bytes`.
    static QMimeData* MakeData(std::string_view bytes, const CTextModel& model);
    // The bytes that `pData` carries, in the model's alphabet: its private
    // bytes when it has them, else its plain text as text from outside.
    static std::optional<std::string> BytesFrom(const QMimeData* pData, const CTextModel& model);
    static bool HoldsText(const QMimeData* pData);

    // Puts `pData` (made by MakeData) on the clipboard. With nClearSeconds
    // above 0 it is remembered, to be taken off again after that many
    // seconds or at quit; 0 (and a negative value) leaves it there.
    void Put(QMimeData* pData, int nClearSeconds = 0);
    // Empties the clipboard while it still holds the remembered copy.
    void ClearRememberedCopy();

    // Whether the clipboard holds text, kept up to date from the clipboard's
    // change signal: asking the clipboard itself is a round trip to the
    // display server, too slow for every idle update.
    bool HasText() const;

private:
    std::function<void()> m_onChange;
    mutable int m_nHasText = -1; // -1: not known yet
    // The last copy to be taken off again while it is on the clipboard: the
    // clipboard deletes it when anything else takes its place.
    QPointer<QMimeData> m_pRememberedCopy;
    QTimer* m_pClearTimer = nullptr;
};
