#include "platform/window/FileDialogFit.h"

#include "platform/window/ScreenRoom.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLocale>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

enum Column { nameColumn = 0, sizeColumn = 1, dateColumn = 3 };

QTreeView* DetailView(QFileDialog& dialog) {
    return dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
}

// What a column's cells need before any folder is read: the widest of the
// sizes and dates as this language writes them, with the room the view
// keeps around a cell's text.
int FirstGuess(const QTreeView& view, int nColumn) {
    const QLocale locale = QLocale::system();
    QStringList samples;
    if (nColumn == sizeColumn)
        samples << locale.formattedDataSize(1023) << locale.formattedDataSize(1023LL << 20)
                << locale.formattedDataSize(1023LL << 30);
    else if (nColumn == dateColumn)
        for (const QDate& date : {QDate(2028, 12, 28), QDate(2028, 9, 30)})
            samples << locale.toString(QDateTime(date, QTime(23, 58, 58)), QLocale::ShortFormat);
    const QFontMetrics metrics(view.font());
    int nWidth = 0;
    for (const QString& sample : samples)
        nWidth = std::max(nWidth, metrics.horizontalAdvance(sample));
    const int nMargin = view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
    return nWidth ? nWidth + 2 * nMargin : 0;
}

// The width the view's cells can take: inside its frame, less a vertical
// scroll bar, which a long folder shows.
int CellRoom(const QTreeView& view) {
    const int nBar = view.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &view);
    return view.width() - 2 * view.frameWidth() - nBar;
}

// The side bar of places and what it can give the view beside it: its
// width beyond its least; 0 without one.
QSplitter* SideBarSplitter(QFileDialog& dialog) {
    auto* pSplitter = dialog.findChild<QSplitter*>(QStringLiteral("splitter"));
    auto* pSideBar = dialog.findChild<QWidget*>(QStringLiteral("sidebar"));
    return pSplitter && pSideBar && pSplitter->count() >= 2 && pSplitter->widget(0) == pSideBar
               ? pSplitter
               : nullptr;
}

int SideBarSpare(QFileDialog& dialog) {
    QSplitter* pSplitter = SideBarSplitter(dialog);
    return pSplitter ? std::max(0, pSplitter->sizes()[0] -
                                       pSplitter->widget(0)->minimumSizeHint().width())
                     : 0;
}

void GiveSideBarRoom(QFileDialog& dialog, int nWanted) {
    const int nGiven = std::min(nWanted, SideBarSpare(dialog));
    if (nGiven <= 0)
        return;
    QSplitter* pSplitter = SideBarSplitter(dialog);
    QList<int> sizes = pSplitter->sizes();
    sizes[0] -= nGiven;
    sizes[1] += nGiven;
    pSplitter->setSizes(sizes);
}

} // namespace

bool FitFileDialogColumns(QFileDialog& dialog, bool bFirst) {
    QTreeView* pView = DetailView(dialog);
    if (!pView)
        return false;
    QHeaderView* pHeader = pView->header();
    // What each column needs, and what it keeps where there is room: a
    // width it has beyond its need (Qt's name column, a column the user
    // widened, one a folder read before needed). The last column stretches
    // over the rest.
    std::vector<int> needs(pHeader->count(), 0);
    std::vector<int> widths(pHeader->count(), 0);
    for (int i = 0; i < pHeader->count(); ++i) {
        if (pHeader->isSectionHidden(i))
            continue;
        // Public on the base class, the tree's own: its rows in view.
        needs[i] = std::max(pHeader->sectionSizeHint(i),
                            static_cast<const QAbstractItemView*>(pView)->sizeHintForColumn(i));
        if (bFirst)
            needs[i] = std::max(needs[i], FirstGuess(*pView, i));
        const bool bStretched =
            pHeader->stretchLastSection() && pHeader->visualIndex(i) == pHeader->count() - 1;
        widths[i] = bStretched ? needs[i] : std::max(needs[i], pHeader->sectionSize(i));
    }
    const auto sum = [](const std::vector<int>& v) {
        return std::accumulate(v.begin(), v.end(), 0);
    };
    const int nRoom = CellRoom(*pView);
    const int nWidest =
        BoundedByScreen(QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX), dialog.screen()).width();
    const int nMost = nRoom + std::max(0, nWidest - dialog.width()) + SideBarSpare(dialog);
    bool bGrew = false;
    if (sum(widths) > nRoom) {
        // Short of room, the columns keep only what they need; where the
        // screen is too narrow even for that, the name column gives up the
        // rest.
        if (sum(widths) > nMost)
            for (std::size_t i = 0; i < widths.size(); ++i)
                if (i != nameColumn)
                    widths[i] = needs[i];
        if (sum(widths) > nMost && !widths.empty())
            widths[nameColumn] = std::max(pHeader->sectionSizeHint(nameColumn),
                                          widths[nameColumn] - (sum(widths) - nMost));
        const int nWidth =
            std::max(dialog.width(), std::min(dialog.width() + sum(widths) - nRoom, nWidest));
        const int nShort = sum(widths) - nRoom - (nWidth - dialog.width());
        if (nWidth != dialog.width()) {
            dialog.resize(nWidth, dialog.height());
            bGrew = true;
        }
        // The side bar of places gives what it has beyond its least width.
        if (nShort > 0)
            GiveSideBarRoom(dialog, nShort);
    }
    for (int i = 0; i < pHeader->count(); ++i)
        if (widths[i] > 0 && widths[i] != pHeader->sectionSize(i))
            pHeader->resizeSection(i, widths[i]);
    return bGrew;
}

void KeepFileDialogColumnsFitted(QFileDialog& dialog) {
    auto* pModel = dialog.findChild<QFileSystemModel*>();
    if (!pModel)
        return;
    // Once the events that brought a folder's rows (from a thread of Qt's)
    // are all in, one fit for all of them.
    auto* pTimer = new QTimer(&dialog);
    pTimer->setSingleShot(true);
    pTimer->setInterval(0);
    QObject::connect(pTimer, &QTimer::timeout, &dialog, [&dialog] {
        if (!FitFileDialogColumns(dialog, false) || !dialog.isVisible() || !dialog.screen())
            return;
        const QRect area = dialog.screen()->availableGeometry();
        const QRect frame = dialog.frameGeometry();
        if (frame.right() > area.right())
            dialog.move(dialog.x() - std::min(frame.right() - area.right(),
                                              std::max(0, frame.left() - area.left())),
                        dialog.y());
    });
    const auto refit = [pTimer] { pTimer->start(); };
    QObject::connect(pModel, &QFileSystemModel::directoryLoaded, pTimer, refit);
    QObject::connect(pModel, &QAbstractItemModel::rowsInserted, pTimer, refit);
    QObject::connect(pModel, &QAbstractItemModel::dataChanged, pTimer, refit);
    QObject::connect(pModel, &QAbstractItemModel::layoutChanged, pTimer, refit);
}
