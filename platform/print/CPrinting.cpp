// libqvprint.so: the text laid out on a printer's pages, File, Print, Print
// Preview and Print Setup over one printer (IPrinting.h). Everything here is
// local to the module but its entry point.

#include "platform/print/IPrinting.h"
#include "texts/TextTable.h"

#include <QCoreApplication>
#include <QFile>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// A text of the table as the editor shows it: the module runs inside the
// editor, so Qt's installed translators are the editor's.
QString Shown(TextId id) {
    const TextEntry& entry = TextOf(id);
    return QCoreApplication::translate(entry.pszContext, entry.pszSource);
}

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

PrintLayout LayOut(const PrintText& text, QPrinter* pPrinter) {
    PrintLayout result;
    const QRectF page = pPrinter->pageRect(QPrinter::DevicePixel);
    const qreal width = page.width();
    const qreal height = page.height();
    // The view's font at the printer's resolution.
    const QFont font(text.font, pPrinter);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // The screen's rule in the printing font's own widths.
    if (text.tabStopDistance)
        option.setTabStopDistance(text.tabStopDistance(font, pPrinter));

    result.pages.emplace_back();
    qreal y = 0;
    for (const QString& paragraph : text.strText.split(QChar(QChar::ParagraphSeparator))) {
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

// Paints the pages of the printer's page range (all when none), asking
// `progress` (may be empty) before each. Returns the pages painted, or -1
// when the printer could not be opened or the job was stopped.
int PrintPages(const PrintText& text, QPrinter* pPrinter, const PrintProgress& progress,
               const QString& strWhere) {
    const PrintLayout layout = LayOut(text, pPrinter);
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
        if (progress && !progress(nPage, nPages, strWhere)) {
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

class CPrinting final : public IPrinting {
public:
    QPrinter* GetPrinter() override {
        if (!m_pPrinter) {
            m_pPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
            // Margins of 2 cm on a printer that gives none of its own.
            if (m_pPrinter->pageLayout().margins().isNull())
                m_pPrinter->setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
        }
        return m_pPrinter.get();
    }

    int CountPages(const PrintText& text) override {
        return static_cast<int>(LayOut(text, GetPrinter()).pages.size());
    }

    bool ChoosePrint(QWidget* pParent, const PrintText& text) override {
        QPrintDialog dlg(GetPrinter(), pParent);
        dlg.setOption(QAbstractPrintDialog::PrintSelection, false);
        dlg.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
        dlg.setMinMax(1, std::max(1, CountPages(text)));
        return dlg.exec() == QDialog::Accepted;
    }

    PrintResult Print(const PrintText& text, const PrintProgress& progress) override {
        QPrinter* pPrinter = GetPrinter();
        pPrinter->setDocName(text.strTitle);
        const bool bPdf = pPrinter->outputFormat() == QPrinter::PdfFormat;
        const QString strWhere = bPdf ? pPrinter->outputFileName() : pPrinter->printerName();
        bool bStopped = false;
        auto asked = [&](int nPage, int nPages, const QString& where) {
            bStopped = progress && !progress(nPage, nPages, where);
            return !bStopped;
        };
        if (PrintPages(text, pPrinter, asked, strWhere) >= 0)
            return PrintResult::Printed;
        if (!bStopped)
            return PrintResult::Failed;
        // A file the job stopped in the middle of is not a print of the text.
        if (bPdf && !strWhere.isEmpty())
            QFile::remove(strWhere);
        return PrintResult::Cancelled;
    }

    void Preview(QWidget* pParent, const PrintText& text) override {
        QPrintPreviewDialog dlg(GetPrinter(), pParent);
        dlg.setWindowTitle(Shown(TextId::printPreviewTitle));
        // The preview asks again after each change of its page setup.
        QObject::connect(&dlg, &QPrintPreviewDialog::paintRequested, &dlg,
                         [&text](QPrinter* pPrinter) { PrintPages(text, pPrinter, {}, {}); });
        dlg.exec();
    }

    void Setup(QWidget* pParent, const std::function<void(QWidget*)>& prepare) override {
        QPageSetupDialog dlg(GetPrinter(), pParent);
        dlg.setWindowTitle(Shown(TextId::printSetupTitle));
        if (prepare)
            prepare(&dlg);
        dlg.exec();
    }

private:
    std::unique_ptr<QPrinter> m_pPrinter;
};

} // namespace

extern "C" __attribute__((visibility("default"))) IPrinting* QvCreatePrinting(int nVersion) {
    if (nVersion != kPrintingVersion)
        return nullptr;
    return new CPrinting;
}
