#pragma once
// CToolBar: a row of buttons along the top of a frame, one per command of
// the frame's command table, with images cut from one bitmap strip.
//
// A button shows its command's prompt in the frame's status bar while it is
// held down, not while the pointer merely rests on it; released outside the
// button it runs nothing and the status bar returns to "Ready".

#include <QPixmap>
#include <QToolBar>
#include <memory>
#include <vector>

class CFrameWnd;

class CToolBar : public QToolBar {
    Q_OBJECT
public:
    CToolBar() = default;

    // Makes the bar a visible child of `pParent` along its top, with window
    // id nID (the id of the command that shows and hides it).
    bool Create(CFrameWnd* pParent, int nID);

    // The image strip: images of `imageSize` side by side; `path2x`, when
    // given, is the same strip at twice the size for dense screens, read
    // only when a dense screen first draws one of its images.
    bool LoadBitmap(const QString& path, const QString& path2x, QSize imageSize);
    // The same with the strip itself in place of its file.
    bool LoadBitmap(const QPixmap& strip, const QString& path2x, QSize imageSize);

    // The buttons: command ids in order, ID_SEPARATOR for a gap. Each button
    // is the frame's action of that command with its table image.
    bool SetButtons(const std::vector<int>& ids);

    // The image of index nImage from the strip (null when out of range).
    QIcon GetImage(int nImage) const;

    // The button size, 24 x 22 like the images' 16 x 15 plus the border.
    static constexpr QSize kButtonSize{24, 22};

    struct LargeStrip; // the strip at twice the size, read when first needed

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    void ShowPrompt(const QString& prompt);

    CFrameWnd* m_pFrame = nullptr;
    QPixmap m_bitmap;
    std::shared_ptr<LargeStrip> m_pLarge;
    QSize m_imageSize;
};
