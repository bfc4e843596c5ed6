#pragma once
// The printing module's interface: what the program asks of libqvprint.so,
// the one part of the program that links Qt's print support. The program
// loads the module when a print command first runs (AfxPrinting.h), so the
// loader binds that library at no start.
//
// Only Qt's own types cross the boundary (widgets, strings, fonts, the
// printer by pointer) and plain function objects: the module needs none of
// the program's classes, and the program calls nothing of the print support
// itself (a QPrinter* is handed on, never used). Both sides are built from
// this header; the entry point refuses an interface version it was not
// built for.

#include <QFont>
#include <QString>

#include <functional>

class QPaintDevice;
class QPrinter;
class QWidget;

// The text to print and what the module needs to lay it out as the screen
// does.
struct PrintText {
    // The whole text, paragraphs separated by QChar::ParagraphSeparator (as
    // QTextDocument::toRawText gives it).
    QString strText;
    // The font the text is shown in; it is printed at the printer's
    // resolution.
    QFont font;
    // The document's title: the print job's name and the progress box's.
    QString strTitle;
    // The screen's tab-stop rule: the distance to give a layout of `font` on
    // `pDevice` so that its stops fall where the screen puts them.
    std::function<qreal(const QFont& font, QPaintDevice* pDevice)> tabStopDistance;
};

// Asked before each page is printed, with the page's number (from 1), the
// page count and where the job goes (the printer's name, or the PDF file's);
// false stops the job.
using PrintProgress = std::function<bool(int nPage, int nPages, const QString& strWhere)>;

// How a print job ended.
enum class PrintResult {
    Printed,   // every page asked for went to the printer
    Cancelled, // stopped by the progress; a PDF file begun is removed
    Failed,    // the printer could not be opened or took no more pages
};

// One printer setup: made on first use, changed by Print Setup and the Print
// dialog, kept as long as the object lives. Its dialogs are modal; each takes
// the widget to centre on.
class IPrinting {
public:
    virtual ~IPrinting() = default;

    // The printer itself, for the print support's own callers (tests).
    virtual QPrinter* GetPrinter() = 0;
    // The pages the text takes on the printer: long lines wrapped at the
    // page's width, at least one line a page.
    virtual int CountPages(const PrintText& text) = 0;
    // File, Print, its dialog: "Print", the page range from 1 to the page
    // count, no selection or current-page choice. Returns whether the user
    // chose to print.
    virtual bool ChoosePrint(QWidget* pParent, const PrintText& text) = 0;
    // File, Print, the job: the pages of the range chosen (all when none),
    // `progress` (may be empty) asked before each.
    virtual PrintResult Print(const PrintText& text, const PrintProgress& progress) = 0;
    // File, Print Preview: the pages as they would print, in the preview
    // dialog "Print Preview".
    virtual void Preview(QWidget* pParent, const PrintText& text) = 0;
    // File, Print Setup: the page setup dialog "Print Setup"; `prepare` gets
    // the dialog before it shows (the program's dialog colours).
    virtual void Setup(QWidget* pParent, const std::function<void(QWidget*)>& prepare) = 0;
};

// The interface version this header describes.
inline constexpr int kPrintingVersion = 1;

// The module's one exported call: a new printer setup, owned by the caller,
// or nullptr when `nVersion` is not the module's kPrintingVersion.
extern "C" IPrinting* QvCreatePrinting(int nVersion);
using PFN_QvCreatePrinting = IPrinting* (*)(int nVersion);
inline constexpr const char* kCreatePrintingEntry = "QvCreatePrinting";
