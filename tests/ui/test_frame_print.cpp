// File, Print, Print Preview and Print Setup: the text printed page by page
// into a PDF file (read back with poppler's pdfinfo and pdftotext), a print
// cancelled from its progress box, the preview of the same pages, one printer
// for the whole run, and the commands when the printing module cannot be
// loaded.

#include "tests/support/FrameFixture.h"

#include <QFile>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>

#include <cstdio>
#include <map>
#include <memory>
#include <regex>
#include <vector>

QV_GUI_TEST_ENVIRONMENT;

namespace {

// The output of a command line.
std::string Shell(const std::string& cmd) {
    std::string out;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(cmd.c_str(), "r"), ::pclose);
    if (!pipe)
        return out;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe.get())) > 0)
        out.append(buf, n);
    return out;
}

int PdfPages(const std::string& path) {
    const std::string info = Shell("pdfinfo '" + path + "' 2>&1");
    const auto at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

// Lines "Line 001" ... and one line far wider than a page.
std::string ManyLines(int nLines) {
    std::string text;
    for (int i = 1; i <= nLines; ++i) {
        char line[32];
        std::snprintf(line, sizeof line, "Line %03d\r\n", i);
        text += line;
        if (i == 10)
            text += std::string(60, ' ') + "WIDE" + std::string(400, 'w') + " TAILWORD\r\n";
    }
    return text;
}

// A word pdftotext found on a page, with its box in points.
struct PdfWord {
    std::string text;
    double xMin;
    double yMin;
};

// The words of a PDF file with their boxes (pdftotext -bbox), in order.
std::vector<PdfWord> PdfWords(const std::string& path) {
    const std::string html = Shell("pdftotext -bbox '" + path + "' - 2>&1");
    static const std::regex word("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" "
                                 "yMax=\"[0-9.]+\">([^<]*)</word>");
    std::vector<PdfWord> words;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), word);
         it != std::sregex_iterator(); ++it)
        words.push_back({(*it)[3].str(), std::stod((*it)[1].str()), std::stod((*it)[2].str())});
    return words;
}

class FramePrint : public FrameFixture {
protected:
    QPrinter* Printer() { return m_app->GetPrinter(); }
    void PrintToFile(const std::string& path) {
        Printer()->setOutputFormat(QPrinter::PdfFormat);
        Printer()->setOutputFileName(QString::fromStdString(path));
    }
};

} // namespace

TEST_F(FramePrint, PrintsTheTextPageByPageIntoAPdfFile) {
    const std::string text = ManyLines(200);
    View()->SetBytes(text);
    Doc()->SetModifiedFlag(false);
    const std::string pdf = Path("out.pdf");
    PrintToFile(pdf);
    const int nPages = View()->CountPages();
    ASSERT_GE(nPages, 3);

    QPrinter* pDialogPrinter = nullptr;
    qvtest::ModalScript script;
    script.Then([&](QWidget* w) {
        auto* pDlg = qobject_cast<QPrintDialog*>(w);
        ASSERT_NE(pDlg, nullptr);
        pDialogPrinter = pDlg->printer();
        pDlg->accept();
    });
    script.Then([](QWidget*) {}); // the progress box, if the job lasts long enough to see it
    ASSERT_TRUE(Run(ID_FILE_PRINT));
    Idle();
    EXPECT_EQ(pDialogPrinter, Printer()) << "the print dialog works on the run's one printer";
    ASSERT_FALSE(script.Seen().isEmpty());
    EXPECT_EQ(script.Seen().front(), "Print");
    for (const QString& seen : script.Seen())
        EXPECT_FALSE(seen.contains("QUORVANE")) << "no message box: " << seen.toStdString();

    EXPECT_EQ(PdfPages(pdf), nPages);
    const std::string words = Shell("pdftotext -layout '" + pdf + "' - 2>&1");
    for (const char* expected : {"Line 001", "Line 100", "Line 200", "WIDE", "TAILWORD"})
        EXPECT_NE(words.find(expected), std::string::npos) << expected;
    // Page by page in order: the first line on page 1, the last on the last.
    const std::string first = Shell("pdftotext -f 1 -l 1 '" + pdf + "' - 2>&1");
    const std::string last = Shell("pdftotext -f " + std::to_string(nPages) + " -l " +
                                   std::to_string(nPages) + " '" + pdf + "' - 2>&1");
    EXPECT_NE(first.find("Line 001"), std::string::npos);
    EXPECT_EQ(first.find("Line 200"), std::string::npos);
    EXPECT_NE(last.find("Line 200"), std::string::npos) << last;
    // Printing changes nothing of the document.
    EXPECT_TRUE(Text() == text);
    EXPECT_FALSE(Doc()->IsModified());
}

TEST_F(FramePrint, CancelInTheProgressBoxStopsTheJob) {
    View()->SetBytes(ManyLines(900));
    const std::string pdf = Path("cancelled.pdf");
    PrintToFile(pdf);
    ASSERT_GE(View()->CountPages(), 10);
    // Answer the print dialog, then press Cancel as soon as the progress box
    // shows, while the job is still running.
    QStringList seen;
    bool bCancelled = false;
    QTimer answer;
    answer.setInterval(0);
    QObject::connect(&answer, &QTimer::timeout, [&]() {
        QWidget* pModal = QApplication::activeModalWidget();
        if (auto* pDlg = qobject_cast<QPrintDialog*>(pModal)) {
            seen << pDlg->windowTitle();
            pDlg->accept();
        } else if (auto* pBox = qobject_cast<QProgressDialog*>(pModal); pBox && !bCancelled) {
            seen << pBox->windowTitle();
            for (auto* pButton : pBox->findChildren<QPushButton*>())
                if (pButton->text() == "Cancel") {
                    QTest::mouseClick(pButton, Qt::LeftButton);
                    bCancelled = true;
                }
        }
    });
    answer.start();
    ASSERT_TRUE(Run(ID_FILE_PRINT));
    answer.stop();
    Idle();
    EXPECT_TRUE(bCancelled);
    EXPECT_EQ(seen, QStringList({"Print", "Printing"}));
    // A job stopped halfway leaves no file that looks like the print.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(pdf)));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(FramePrint, PreviewShowsTheSamePagesAndSetupKeepsTheOnePrinter) {
    View()->SetBytes(ManyLines(200));
    PrintToFile(Path("unused.pdf"));
    const int nPages = View()->CountPages();
    EXPECT_TRUE(Enabled(ID_FILE_PRINT_PREVIEW));

    int nPreviewPages = -1;
    qvtest::ModalScript script;
    script.Then([&](QWidget* w) {
        auto* pDlg = qobject_cast<QPrintPreviewDialog*>(w);
        ASSERT_NE(pDlg, nullptr);
        EXPECT_EQ(pDlg->printer(), Printer());
        if (auto* pPreview = pDlg->findChild<QPrintPreviewWidget*>()) {
            pPreview->updatePreview();
            nPreviewPages = pPreview->pageCount();
        }
        pDlg->reject();
    });
    ASSERT_TRUE(Run(ID_FILE_PRINT_PREVIEW));
    EXPECT_EQ(nPreviewPages, nPages);

    // Print Setup changes the same printer: its landscape pages hold fewer
    // lines, so the text takes more of them.
    script.Then([&](QWidget* w) {
        auto* pDlg = qobject_cast<QPageSetupDialog*>(w);
        ASSERT_NE(pDlg, nullptr);
        EXPECT_EQ(pDlg->windowTitle(), "Print Setup");
        EXPECT_EQ(pDlg->printer(), Printer());
        pDlg->printer()->setPageOrientation(QPageLayout::Landscape);
        pDlg->reject();
    });
    ASSERT_TRUE(Run(ID_FILE_PRINT_SETUP));
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(m_app->GetPrinter(), Printer());
    EXPECT_GT(View()->CountPages(), nPages)
        << m_app->GetPrinter()->pageLayout().orientation() << " "
        << m_app->GetPrinter()->pageRect(QPrinter::Millimeter).height();
}

TEST_F(FramePrint, PrintAndPreviewPutTabStopsEveryEightAverageWidthsOfThePrintingFont) {
    // A tab after no, one and seven characters goes to the first stop; after
    // a tab at the first stop, to the second.
    View()->SetBytes("\tA0\r\nx\tA1\r\niiiiiii\tA7\r\n\t\tB0\r\n");
    PrintToFile(Path("tabs.pdf"));
    QPrinter* pPrinter = Printer();
    // The printing font's average width, in points as the PDF measures.
    const QFont font(View()->font(), pPrinter);
    const double width =
        QFontMetrics(font, pPrinter).averageCharWidth() * 72.0 / pPrinter->resolution();
    ASSERT_LT(7 * QFontMetricsF(font, pPrinter).horizontalAdvance('i'),
              8 * QFontMetricsF(font, pPrinter).averageCharWidth())
        << "seven i must lie before the first stop in this font";

    // The words' places; the line start is where the page's text begins.
    auto check = [&](const std::string& pdf, const char* pszHow) {
        SCOPED_TRACE(pszHow);
        const std::vector<PdfWord> words = PdfWords(pdf);
        ASSERT_FALSE(words.empty()) << "no words in " << pdf;
        double left = 1e9;
        std::map<std::string, double> at;
        for (const PdfWord& w : words) {
            left = std::min(left, w.xMin);
            at[w.text] = w.xMin;
        }
        for (const char* pszWord : {"A0", "A1", "A7", "B0"})
            ASSERT_TRUE(at.count(pszWord)) << pszWord << " is missing";
        const double tolerance = width / 4;
        EXPECT_NEAR(at["A0"] - left, 8 * width, tolerance);
        EXPECT_NEAR(at["A1"], at["A0"], tolerance);
        EXPECT_NEAR(at["A7"], at["A0"], tolerance);
        EXPECT_NEAR(at["B0"] - left, 16 * width, tolerance);
    };

    // File, Print.
    {
        qvtest::ModalScript script;
        script.Then([](QWidget* w) {
            if (auto* pDlg = qobject_cast<QPrintDialog*>(w))
                pDlg->accept();
        });
        script.Then([](QWidget*) {}); // the progress box, if it shows
        ASSERT_TRUE(Run(ID_FILE_PRINT));
        Idle();
    }
    check(Path("tabs.pdf"), "printed");

    // Print Preview: what it lays out, printed from the preview itself.
    PrintToFile(Path("preview.pdf"));
    {
        qvtest::ModalScript script;
        script.Then([](QWidget* w) {
            auto* pDlg = qobject_cast<QPrintPreviewDialog*>(w);
            ASSERT_NE(pDlg, nullptr);
            auto* pPreview = pDlg->findChild<QPrintPreviewWidget*>();
            ASSERT_NE(pPreview, nullptr);
            pPreview->updatePreview();
            pPreview->print();
            pDlg->reject();
        });
        ASSERT_TRUE(Run(ID_FILE_PRINT_PREVIEW));
        EXPECT_TRUE(script.Unexpected().isEmpty()) << script.Unexpected().join(';').toStdString();
    }
    check(Path("preview.pdf"), "previewed");
}

TEST_F(FramePrint, WithoutItsModuleEachPrintCommandSaysWhyAndTheEditorGoesOn) {
    const std::string notALibrary = Path("libqvprint.so");
    qvtest::WriteFileBytes(notALibrary, std::string(100, 'x'));
    const std::string missing = Path("missing/libqvprint.so");
    // The reason after "Printing is not available: ": the loader's own
    // message, or what is wrong with what it loaded.
    struct Case {
        const char* pszWhat;
        std::string path;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"no file there", missing,
         missing + ": cannot open shared object file: No such file or directory"},
        {"a file that is no library", notALibrary, notALibrary + ": invalid ELF header"},
        {"a library without the entry point", QV_LOGIN_LIBRARY,
         QV_LOGIN_LIBRARY " is not the printing module"},
        {"a module of another interface version", QV_OTHER_VERSION_MODULE,
         QV_OTHER_VERSION_MODULE " is of another version of the program"},
        {"a name without a folder", "libqvprint.so", "libqvprint.so is not a full path"},
    };
    const std::string text = "some text\r\n";
    View()->SetBytes(text);
    Doc()->SetModifiedFlag(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        m_app->m_strPrintModulePath = c.path;
        qvtest::ModalScript script;
        for (int i = 0; i < 3; ++i)
            script.Then(qvtest::ModalScript::Box(QMessageBox::Ok));
        for (int nID : {ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW, ID_FILE_PRINT_SETUP}) {
            EXPECT_TRUE(Enabled(nID));
            ASSERT_TRUE(Run(nID));
        }
        const QString box =
            QStringLiteral("QUORVANE Windows Application|Printing is not available: ") +
            QString::fromStdString(c.reason) + '.';
        EXPECT_EQ(script.Seen(), QStringList({box, box, box}));
        EXPECT_TRUE(script.Unexpected().isEmpty()) << script.Unexpected().join(';').toStdString();
        EXPECT_EQ(m_app->GetPrinter(), nullptr);
        EXPECT_EQ(View()->CountPages(), -1);
    }
    // Nothing else changed, and the editor goes on.
    EXPECT_EQ(Text(), text);
    EXPECT_FALSE(Doc()->IsModified());
    Activate();
    Type("more");
    EXPECT_EQ(Text(), "moresome text\r\n");

    // Once the module is there, the next print loads it and prints.
    m_app->m_strPrintModulePath = QV_PRINT_MODULE;
    const std::string pdf = Path("after.pdf");
    PrintToFile(pdf);
    qvtest::ModalScript script;
    script.Then([](QWidget* w) {
        auto* pDlg = qobject_cast<QPrintDialog*>(w);
        ASSERT_NE(pDlg, nullptr);
        pDlg->accept();
    });
    script.Then([](QWidget*) {}); // the progress box, if it shows
    ASSERT_TRUE(Run(ID_FILE_PRINT));
    Idle();
    EXPECT_EQ(script.Seen().value(0), "Print");
    EXPECT_EQ(PdfPages(pdf), 1);
    EXPECT_NE(Shell("pdftotext '" + pdf + "' - 2>&1").find("moresome text"), std::string::npos);
}
