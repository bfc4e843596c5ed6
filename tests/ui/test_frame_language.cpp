// The editor in German, started under LANG=de_DE.UTF-8 as a German user
// starts it: its menus, its message boxes and Qt's own dialogs in German,
// one mnemonic per menu level, and no dialog that clips a label or a button
// (German and French, the two longest).

#include "tests/support/FrameFixture.h"

#include "platform/window/AfxMessageBox.h"
#include "platform/window/AfxText.h"
#include "platform/window/CAppIdentity.h"
#include "platform/window/DialogFit.h"
#include "tests/support/GuiTestEnvironment.h"
#include "tests/support/LocaleSetup.h"
#include "tests/support/ModalScript.h"
#include "tests/support/Typing.h"
#include "ui/CAboutDlg.h"
#include "ui/CDefaultPasswordDlg.h"
#include "ui/CEnterPasswordDlg.h"
#include "ui/CLoginStatusDlg.h"
#include "ui/CSetPasswordDlg.h"
#include "ui/QuorvaneIdentity.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

#include <functional>
#include <memory>
#include <set>

namespace {

// Before the GUI environment: the language is set when Qt starts.
const bool kLocale = qvtest::RegisterLocaleEnvironment("de_DE.UTF-8", "de_DE");
// Namespace-scope objects of one source file are initialised in the order they are written, so
// this line has to stay below the locale line.
QV_GUI_TEST_ENVIRONMENT;

// Returns the letter after the first single "&", in lower case so that "&S" and "&s" count as the
// same key, or a null QChar when there is none: "Si&cherheit" gives 'c', "-" gives null. The loop
// stops one short of the end because it reads the next character too.
QChar Mnemonic(const QString& text) {
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == u'&' && text[i + 1] != u'&')
            return text[i + 1].toLower();
        // A doubled "&" is a literal ampersand. Both halves are stepped over; otherwise the second
        // one in "b&&c" would be taken as marking 'c'.
        if (text[i] == u'&')
            ++i;
    }
    return {};
}

// Every mnemonic of `texts` once.
void ExpectOneMnemonicEach(const QStringList& texts, const QString& where) {
    std::set<QChar> seen;
    for (const QString& text : texts) {
        const QChar mark = Mnemonic(text);
        // Separators and entries without a mark, such as the recent-file placeholder, cannot
        // clash.
        if (mark.isNull())
            continue;
        // insert() reports false in second when the letter is already in the set, so the failure
        // names the later of the two texts.
        EXPECT_TRUE(seen.insert(mark).second)
            << where.toStdString() << ": '" << QString(mark).toStdString() << "' twice, in "
            << text.toStdString();
    }
}

// Every label, button, check box, radio button and group box of `pDialog`
// shows its whole text.
void ExpectNothingClipped(QWidget* pDialog) {
    const std::string where = pDialog->windowTitle().toStdString();
    for (QWidget* pWidget : pDialog->findChildren<QWidget*>()) {
        // Judged relative to the dialog, so a control hidden on purpose is left out whether or not
        // the dialog itself is on screen.
        if (!pWidget->isVisibleTo(pDialog))
            continue;
        const QFontMetrics metrics = pWidget->fontMetrics();
        // The width of the longest line, measured without the mnemonic mark, which takes no room
        // when drawn. Splitting at line breaks keeps a text of several lines from being measured
        // as one long line.
        auto widest = [&](const QString& text) {
            int width = 0;
            for (const QString& line : WithoutMnemonic(text).split(u'\n'))
                width = std::max(width, metrics.horizontalAdvance(line));
            return width;
        };
        if (auto* pLabel = qobject_cast<QLabel*>(pWidget); pLabel && !pLabel->text().isEmpty()) {
            const QRect inside = pLabel->contentsRect();
            // A wrapping label can always be made narrow enough by adding lines, so its height at
            // the present width decides. Where heightForWidth() gives no positive answer, the
            // width is compared instead.
            if (pLabel->wordWrap() && pLabel->heightForWidth(inside.width()) > 0) {
                EXPECT_LE(pLabel->heightForWidth(inside.width()), inside.height())
                    << where << ": " << pLabel->text().toStdString();
            } else {
                EXPECT_LE(widest(pLabel->text()), inside.width())
                    << where << ": " << pLabel->text().toStdString();
            }
        } else if (auto* pButton = qobject_cast<QPushButton*>(pWidget)) {
            // Push buttons are handled before the QAbstractButton branch, which would match them
            // as well.
            EXPECT_LE(widest(pButton->text()), pButton->width())
                << where << ": " << pButton->text().toStdString();
        } else if (auto* pCheck = qobject_cast<QAbstractButton*>(pWidget);
                   pCheck &&
                   (qobject_cast<QCheckBox*>(pCheck) || qobject_cast<QRadioButton*>(pCheck))) {
            // The indicator shares the width with the text: an indicator of 16 and a text of 90
            // need a control at least 106 wide.
            const int indicator = pCheck->style()->pixelMetric(QStyle::PM_IndicatorWidth);
            EXPECT_LE(indicator + widest(pCheck->text()), pCheck->width())
                << where << ": " << pCheck->text().toStdString();
        } else if (auto* pGroup = qobject_cast<QGroupBox*>(pWidget)) {
            EXPECT_LE(widest(pGroup->title()), pGroup->width()) << where;
            for (QWidget* pChild : pGroup->findChildren<QWidget*>()) {
                EXPECT_TRUE(pGroup->rect().contains(pChild->geometry()))
                    << where << ": " << pChild->objectName().toStdString();
            }
        }
        // Every control lies inside its dialog.
        if (pWidget->parentWidget() == pDialog) {
            // geometry() is in the coordinates of the direct parent, so it can be compared with
            // the dialog's rectangle only for the dialog's own children.
            EXPECT_TRUE(pDialog->rect().contains(pWidget->geometry()))
                << where << ": a control outside the dialog";
        }
    }
}

class FrameInGerman : public FrameFixture {
protected:
    void SetUp() override {
        // GTEST_SKIP returns from SetUp, so nothing below it runs, the test body is not entered,
        // and the problem text becomes the reason shown.
        if (!qvtest::LocaleProblem().empty())
            GTEST_SKIP() << qvtest::LocaleProblem();
        // As the editor starts: the language of the environment.
        AfxInstallTranslations();
        // The translations are in place before the base fixture sets up, so whatever it builds
        // finds German texts. A wrong default locale is fatal here, since every text comparison in
        // the bodies would then fail for the same cause.
        ASSERT_EQ(QLocale().language(), QLocale::German) << "LANG=de_DE.UTF-8";
        FrameFixture::SetUp();
    }
    void TearDown() override {
        FrameFixture::TearDown();
        // Later tests in the same process would otherwise inherit the German texts.
        AfxInstallTranslations(QLocale::c());
    }
    // The titles in menu bar order, with their "&" marks kept for the mnemonic check.
    QStringList Titles() const {
        QStringList titles;
        for (QAction* pAction : Frame()->menuBar()->actions())
            titles << pAction->text();
        return titles;
    }
    // As a member it is constructed before SetUp and destroyed after TearDown, so the scripts made
    // in the test bodies live and die within its lifetime.
    qvtest::ModalScript m_backstop{qvtest::ModalScript::Extras::Leave, 10000};
};

// The framework loads the translations the application's identity names: an
// application without any shows its own texts beside Qt's translated ones.
TEST_F(FrameInGerman, TranslationsAreTheOnesTheIdentityNames) {
    EXPECT_EQ(AfxText(TextId::errorTitle), "Fehler") << "the editor's translations";
    CAppIdentity bare = QuorvaneIdentity();
    // Only the copy is changed; the full identity is fetched afresh at the end.
    bare.m_strTranslations.clear();
    AfxSetAppIdentity(bare);
    AfxInstallTranslations();
    EXPECT_EQ(AfxText(TextId::errorTitle), "Error") << "no translations of the application's";
    // This text is looked up in Qt's own context, which shows that Qt's catalogue is loaded apart
    // from the application's.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Abbrechen")
        << "Qt's own still";
    // TearDown reinstalls translations but does not set the identity, so it is put back here. The
    // checks above are EXPECTs, which let the test run on to this point even when they fail.
    AfxSetAppIdentity(QuorvaneIdentity());
    AfxInstallTranslations();
    EXPECT_EQ(AfxText(TextId::errorTitle), "Fehler");
}

TEST_F(FrameInGerman, MenusAreGermanWithOneMnemonicPerLevel) {
    // The marks here are d, b, s, c, a and h. "Sicherheit" is marked at its 'c' because "Suchen"
    // already has the 's'.
    EXPECT_EQ(Titles(), (QStringList{"&Datei", "&Bearbeiten", "&Suchen", "Si&cherheit", "&Ansicht",
                                     "&Hilfe"}));
    // The menu is asked for by its English name although its title shows as "&Datei". The part
    // after the tab is the shortcut, whose key names are translated too.
    EXPECT_EQ(
        MenuTexts("&File"),
        (QStringList{"&Neu\tStrg+N", "Ö&ffnen...\tStrg+O", "&Speichern\tStrg+S",
                     "Speichern &unter...", "-", "&Drucken...\tStrg+P", "Druck&vorschau",
                     "Drucker&einrichtung...", "-", "Zuletzt geöffnete Datei", "-", "&Beenden"}));
    EXPECT_EQ(MenuTexts("&Search"),
              (QStringList{"&Suchen...", "&Weitersuchen\tF3", "&Ersetzen..."}));
    EXPECT_EQ(Action(ID_FILE_NEW)->statusTip(), "Erstellt ein neues Dokument");
    ExpectOneMnemonicEach(Titles(), "menu bar");
    for (const char* pszMenu : {"&File", "&Edit", "&Search", "Se&curity", "&View", "&Help"})
        ExpectOneMnemonicEach(MenuTexts(pszMenu), pszMenu);
}

TEST_F(FrameInGerman, MessageBoxAndItsButtonsAreGerman) {
    // The typed text modifies the document, which is what makes New ask about saving.
    qvtest::TypeText(View(), "abc");
    QString title;
    QString text;
    QStringList buttons;
    int nTitleRoom = 0;
    qvtest::ModalScript modals(qvtest::ModalScript::Extras::Leave);
    // The step runs while Run() below is waiting on the box. It copies what it reads into the
    // locals, because the comparisons come after the box has closed.
    modals.Then([&](QWidget* pModal) {
        auto* pBox = qobject_cast<QMessageBox*>(pModal);
        ASSERT_NE(pBox, nullptr);
        title = pBox->windowTitle();
        text = pBox->text();
        for (QAbstractButton* pButton : pBox->buttons())
            buttons << pButton->text();
        // What is left of the box's width once the title bar has what it needs; negative when the
        // title would be cut.
        nTitleRoom = pBox->width() - AfxTitleBarWidth(pBox, title);
        ExpectNothingClipped(pBox);
        // Answering the box lets Run() return, and Cancel keeps the changed document.
        pBox->button(QMessageBox::Cancel)->click();
    });
    Run(ID_FILE_NEW);
    EXPECT_EQ(title, "QUORVANE Windows-Anwendung");
    EXPECT_EQ(text, "Änderungen an Unbenannt speichern?");
    // The order of the buttons depends on the platform's style, so they are compared sorted; "&"
    // sorts before "A".
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList{"&Ja", "&Nein", "Abbrechen"})) << "Qt's own buttons";
    EXPECT_GE(nTitleRoom, 0) << "the box is as wide as its title needs";
}

TEST_F(FrameInGerman, QtFileDialogIsGerman) {
    QString title;
    QStringList texts;
    qvtest::ModalScript modals(qvtest::ModalScript::Extras::Leave);
    modals.Then([&](QWidget* pModal) {
        title = pModal->windowTitle();
        for (QLabel* pLabel : pModal->findChildren<QLabel*>())
            texts << pLabel->text();
        for (QPushButton* pButton : pModal->findChildren<QPushButton*>())
            texts << pButton->text();
        // Closes the dialog without choosing a file, so that Run() returns.
        qvtest::AsDialog(pModal)->reject();
    });
    Run(ID_FILE_OPEN);
    EXPECT_EQ(title, "Datei öffnen");
    // Looked for among the collected texts, since the dialog has other labels and buttons besides
    // these.
    EXPECT_TRUE(texts.contains("Suchen in:")) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains("Datei&name:")) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains("Abbrechen")) << texts.join('|').toStdString();
}

// The layout in German and French: every dialog's texts whole.
class DialogsTranslated : public FrameFixture, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        if (!qvtest::LocaleProblem().empty())
            GTEST_SKIP() << qvtest::LocaleProblem();
        // The locale comes from the test parameter rather than from the environment, so the French
        // round works under a German LANG.
        AfxInstallTranslations(QLocale(QString::fromLatin1(GetParam())));
        FrameFixture::SetUp();
    }
    void TearDown() override {
        FrameFixture::TearDown();
        AfxInstallTranslations(QLocale::c());
    }
    qvtest::ModalScript m_backstop{qvtest::ModalScript::Extras::Leave, 10000};
};

TEST_P(DialogsTranslated, NoLabelOrButtonIsClipped) {
    // Factories rather than finished dialogs: each one is constructed in the loop, after SetUp has
    // installed the language, and is gone before the next is made.
    const std::vector<std::pair<const char*, std::function<std::unique_ptr<CDialog>()>>> dialogs = {
        {"about", [] { return std::make_unique<CAboutDlg>(); }},
        {"enter password", [] { return std::make_unique<CEnterPasswordDlg>(); }},
        {"set password", [] { return std::make_unique<CSetPasswordDlg>(); }},
        {"default password", [] { return std::make_unique<CDefaultPasswordDlg>(); }},
        {"login status", [] { return std::make_unique<CLoginStatusDlg>(); }},
    };
    for (const auto& [pszName, make] : dialogs) {
        SCOPED_TRACE(pszName);
        std::unique_ptr<CDialog> pDlg = make();
        // The checks sit in the step below, so a dialog that never appeared would pass unchecked
        // without this flag.
        bool bSeen = false;
        qvtest::ModalScript modals(qvtest::ModalScript::Extras::Leave);
        modals.Then([&](QWidget* pModal) {
            bSeen = true;
            EXPECT_NE(pModal->windowTitle(), QString()) << "a caption";
            ExpectNothingClipped(pModal);
            // Ends the modal loop, so DoModal() returns and the next dialog gets its turn.
            qvtest::AsDialog(pModal)->reject();
        });
        pDlg->DoModal();
        EXPECT_TRUE(bSeen);
    }
    // Find and Replace, which are not modal.
    for (bool bFindOnly : {true, false}) {
        CFindReplaceDialog dlg(bFindOnly, QString(), QString(), false, true, Frame());
        // The dialog lives on the stack, so Qt must not delete it on closing.
        dlg.setAttribute(Qt::WA_DeleteOnClose, false);
        // show() returns at once for a dialog that is not modal, so it is checked directly,
        // without a script.
        dlg.show();
        ExpectNothingClipped(&dlg);
        dlg.hide();
    }
    // The longest message box.
    qvtest::ModalScript modals(qvtest::ModalScript::Extras::Leave);
    // Queued before the call below, which does not return until the box is answered.
    modals.Then([&](QWidget* pModal) {
        auto* pBox = qobject_cast<QMessageBox*>(pModal);
        ASSERT_NE(pBox, nullptr);
        ExpectNothingClipped(pBox);
        EXPECT_GE(pBox->width(), AfxTitleBarWidth(pBox, pBox->windowTitle()));
        pBox->button(QMessageBox::No)->click();
    });
    // The two arguments fill the message with a path and a file name, so that it is measured at a
    // realistic length.
    AfxMessageBox(AfxText(TextId::saveCopy).arg("/tmp/A.QVN", "A.qvn.qvold-1"),
                  MB_YESNO | MB_ICONQUESTION);
}

// Runs the whole test once for each locale, each time with its own SetUp and TearDown.
INSTANTIATE_TEST_SUITE_P(GermanAndFrench, DialogsTranslated, ::testing::Values("de_DE", "fr_FR"));

} // namespace
