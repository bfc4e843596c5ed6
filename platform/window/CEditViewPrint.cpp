// The edit view's printing: File, Print and File, Print Preview over the
// application's one printer (CWinApp::GetPrinter).

#include "platform/window/CEditView.h"

#include "platform/window/AfxMessageBox.h"
#include "platform/window/CDocument.h"
#include "platform/window/CFrameWnd.h"
#include "platform/window/CWinApp.h"

#include <QCoreApplication>
#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QTextDocument>
#include <QTextLayout>
#include <memory>
#include <vector>

namespace {

// The text laid out for one printer: every paragraph wrapped at the page's
// width, and the lines shared out over pages.
struct PrintLayout {
    std::vector<std::unique_ptr<QTextLayout>> paragraphs;
    struct Line {
        QTextLayout* pLayout;
        int nLine;
        qreal y; // top of the line on its page
    };
    std::vector<std::vector<Line>> pages;
};

PrintLayout LayOut(const QString& text, const QFont& viewFont, QPrinter* pPrinter) {
    PrintLayout result;
    const QRectF page = pPrinter->pageRect(QPrinter::DevicePixel);
    const qreal width = page.width();
    const qreal height = page.height();
    // The view's font at the printer's resolution.
    const QFont font(viewFont, pPrinter);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // The screen's rule in the printing font's own widths.
    option.setTabStopDistance(CEditView::TabStopDistance(font, pPrinter));

    result.pages.emplace_back();
    qreal y = 0;
    for (const QString& paragraph : text.split(QChar(QChar::ParagraphSeparator))) {
        auto pLayout = std::make_unique<QTextLayout>(paragraph, font, pPrinter);
        pLayout->setTextOption(option);
        pLayout->beginLayout();
        for (QTextLine line = pLayout->createLine(); line.isValid(); line = pLayout->createLine()) {
            line.setLineWidth(width);
            const qreal lineHeight = line.height();
            // A page holds at least one line, however tall.
            if (y > 0 && y + lineHeight > height) {
                result.pages.emplace_back();
                y = 0;
            }
            result.pages.back().push_back({pLayout.get(), line.lineNumber(), y});
            line.setPosition(QPointF(0, 0));
            y += lineHeight;
        }
        pLayout->endLayout();
        result.paragraphs.push_back(std::move(pLayout));
    }
    // The empty line after a final line break is no page of its own.
    if (result.pages.size() > 1 && result.pages.back().size() == 1 &&
        result.pages.back().front().pLayout->text().isEmpty())
        result.pages.pop_back();
    return result;
}

} // namespace

int CEditView::CountPages(QPrinter* pPrinter) {
    return static_cast<int>(LayOut(document()->toRawText(), font(), pPrinter).pages.size());
}

int CEditView::PrintPages(QPrinter* pPrinter, const std::function<bool(int, int)>& progress) {
    const PrintLayout layout = LayOut(document()->toRawText(), font(), pPrinter);
    const int nPages = static_cast<int>(layout.pages.size());
    int nFrom = 1;
    int nTo = nPages;
    if (pPrinter->fromPage() > 0) {
        nFrom = std::max(1, pPrinter->fromPage());
        nTo = std::min(nPages, std::max(nFrom, pPrinter->toPage()));
    }
    QPainter painter;
    if (!painter.begin(pPrinter))
        return -1;
    int nPainted = 0;
    for (int nPage = nFrom; nPage <= nTo; ++nPage) {
        if (progress && !progress(nPage, nPages)) {
            pPrinter->abort();
            painter.end();
            return -1;
        }
        if (nPainted > 0 && !pPrinter->newPage()) {
            painter.end();
            return -1;
        }
        for (const PrintLayout::Line& line : layout.pages[static_cast<std::size_t>(nPage - 1)]) {
            QTextLine textLine = line.pLayout->lineAt(line.nLine);
            // Each line was laid out at the origin: draw it at its place.
            textLine.draw(&painter, QPointF(0, line.y - textLine.y()));
        }
        ++nPainted;
    }
    painter.end();
    return nPainted;
}

void CEditView::OnFilePrint() {
    CWinApp* pApp = AfxGetApp();
    if (!pApp)
        return;
    QPrinter* pPrinter = pApp->GetPrinter();
    QPrintDialog dlg(pPrinter, window());
    dlg.setOption(QAbstractPrintDialog::PrintSelection, false);
    dlg.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dlg.setMinMax(1, std::max(1, CountPages(pPrinter)));
    if (dlg.exec() != QDialog::Accepted)
        return;

    QString title;
    if (CDocument* pDoc = GetDocument())
        title = pDoc->GetTitle();
    pPrinter->setDocName(title);

    // The progress box: the job runs between its updates, so Cancel is heard
    // after every page.
    QProgressDialog box(window());
    box.setWindowTitle(QStringLiteral("Printing"));
    box.setCancelButtonText(QStringLiteral("Cancel"));
    box.setWindowModality(Qt::ApplicationModal);
    box.setAutoClose(false);
    box.setAutoReset(false);
    box.setMinimumDuration(0);
    AfxApplyDialogColors(&box);
    const QString printerName = pPrinter->outputFormat() == QPrinter::PdfFormat
                                    ? pPrinter->outputFileName()
                                    : pPrinter->printerName();
    auto progress = [&](int nPage, int nPages) {
        box.setMaximum(nPages);
        box.setValue(nPage - 1);
        box.setLabelText(QStringLiteral("Printing %1\non %2\nNow printing page %3 of %4")
                             .arg(title, printerName)
                             .arg(nPage)
                             .arg(nPages));
        if (!box.isVisible())
            box.show();
        QCoreApplication::processEvents();
        return !box.wasCanceled();
    };
    const int nResult = PrintPages(pPrinter, progress);
    const bool bCancelled = box.wasCanceled();
    box.hide();
    if (nResult < 0 && bCancelled) {
        // A file the job stopped in the middle of is not a print of the text.
        if (pPrinter->outputFormat() == QPrinter::PdfFormat &&
            !pPrinter->outputFileName().isEmpty())
            QFile::remove(pPrinter->outputFileName());
    } else if (nResult < 0) {
        AfxMessageBox(QStringLiteral("The document could not be printed."),
                      MB_OK | MB_ICONEXCLAMATION);
    }
}

void CEditView::OnFilePrintPreview() {
    CWinApp* pApp = AfxGetApp();
    if (!pApp)
        return;
    QPrintPreviewDialog dlg(pApp->GetPrinter(), window());
    dlg.setWindowTitle(QStringLiteral("Print Preview"));
    connect(&dlg, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter* pPrinter) { PrintPages(pPrinter); });
    dlg.exec();
}
