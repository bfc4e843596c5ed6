// The text table: every row has a context, and where no translation is
// installed (the C and English locales) each text shows exactly as the
// system's own, spelling included.

#include "credentials/CredentialRules.h"
#include "platform/window/AfxText.h"

#include <QApplication>
#include <QLocale>
#include <QRegularExpression>
#include <QTranslator>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

namespace {

// The system's texts, written out here on their own so that a change of a
// row (a typo "fixed", a word moved) shows.
// clang-format off
const std::pair<TextId, const char*> kSystemTexts[] = {
    {TextId::appTitle, "QUORVANE Windows Application"},
    {TextId::untitled, "Untitled"},
    {TextId::ready, "Ready"},
    {TextId::documentType, "QUORVA Document"},
    {TextId::filterName, "QUORVA Files (*.qvn)"},
    {TextId::allFilesFilter, "All Files (*.*)"},
    {TextId::errorTitle, "Error"},
    {TextId::askToSave, "Save Changes to %1?"},
    {TextId::fileChanged, "%1\nThis file has been changed by another program. Replace it?"},
    {TextId::saveCopy, "%1\nA save of this file did not finish, and it may hold part of the new text. Put back its earlier content from %2?"},
    {TextId::saveCopyNote, "A save that did not finish kept the file's earlier content in %1."},
    {TextId::failedToCreateDoc, "Failed to create empty document."},
    {TextId::unexpectedFormat, "Unexpected file format."},
    {TextId::diskFull, "Destination disk drive is full."},
    {TextId::failedToOpen, "Failed to open document."},
    {TextId::failedToSave, "Failed to save document."},
    {TextId::notRegularFile, "not a regular file"},
    {TextId::unexpectedEndOfFile, "unexpected end of file"},
    {TextId::inputOutputError, "input/output error"},
    {TextId::strongNeedsPassword, "A document with strong encryption needs a password; it was not saved."},
    {TextId::staysSealed, "The text has characters or a length that a .qvn file cannot hold; the document stays sealed."},
    {TextId::stringTooLong, "Please enter no more than %1 characters."},
    {TextId::invalidCredentials, "Invalid username and/or password."},
    {TextId::passwordMismatch, "Password does not match the verification."},
    {TextId::rememberPassword, "Make sure that you remember the password! After the file is saved it can not be decrypted without the correct password."},
    {TextId::enterPassword, "Enter password"},
    {TextId::labelUsername, "Username:"},
    {TextId::labelPassword, "Password:"},
    {TextId::labelVerify, "Verify:"},
    {TextId::defaultPasswordCaption, "Default decryprion pasword"},
    {TextId::defaultPasswordHint, "This password will be tried every time you open a Quorvane file. Upon failure you will be asked for alternative password."},
    {TextId::loginCaption, "Quorvane Login"},
    {TextId::loggedInAs, "You are currently logged in as:"},
    {TextId::logout, "Logout"},
    {TextId::lockNotWatched, "No session bus and no logind to watch: the login will not end when the session locks."},
    {TextId::loginCouldNotStart, "Login mode could not start: %1."},
    {TextId::loginLimitsNotSet, "Login mode could not start: the login's time limits could not be set."},
    {TextId::ok, "OK"},
    {TextId::cancel, "Cancel"},
    {TextId::aboutCaption, "About QUORVANE"},
    {TextId::aboutVersion, "QUORVANE Version 1.0"},
    {TextId::aboutIcon, "QUORVANE"},
    {TextId::menuFile, "&File"},
    {TextId::menuEdit, "&Edit"},
    {TextId::menuSearch, "&Search"},
    {TextId::menuSecurity, "Se&curity"},
    {TextId::menuView, "&View"},
    {TextId::menuHelp, "&Help"},
    {TextId::recentFile, "Recent File"},
    {TextId::itemNew, "&New\tCtrl+N"},
    {TextId::itemOpen, "&Open...\tCtrl+O"},
    {TextId::itemSave, "&Save\tCtrl+S"},
    {TextId::itemSaveAs, "Save &As..."},
    {TextId::itemPrint, "&Print...\tCtrl+P"},
    {TextId::itemPrintPreview, "Print Pre&view"},
    {TextId::itemPrintSetup, "P&rint Setup..."},
    {TextId::itemExit, "E&xit"},
    {TextId::itemUndo, "&Undo\tCtrl+Z"},
    {TextId::itemCut, "Cu&t\tCtrl+X"},
    {TextId::itemCopy, "&Copy\tCtrl+C"},
    {TextId::itemPaste, "&Paste\tCtrl+V"},
    {TextId::itemSelectAll, "Select &All"},
    {TextId::itemFind, "&Find..."},
    {TextId::itemFindNext, "Find &Next\tF3"},
    {TextId::itemReplace, "&Replace..."},
    {TextId::itemSetPassword, "Set &Password..."},
    {TextId::itemStrongEncryption, "&Strong Encryption"},
    {TextId::itemToolbar, "&Toolbar"},
    {TextId::itemStatusBar, "&Status Bar"},
    {TextId::itemAbout, "&About QUORVANE..."},
    {TextId::promptNew, "Create a new document"},
    {TextId::promptOpen, "Open an existing document"},
    {TextId::promptSave, "Save the active document"},
    {TextId::promptSaveAs, "Save the active document with a new name"},
    {TextId::promptPrint, "Print the active document"},
    {TextId::promptPrintPreview, "Display full pages"},
    {TextId::promptPrintSetup, "Change the printer and printing options"},
    {TextId::promptRecentFile, "Open this document"},
    {TextId::promptExit, "Quit the application; prompts to save documents"},
    {TextId::promptUndo, "Undo the last action"},
    {TextId::promptCut, "Cut the selection and put it on the Clipboard"},
    {TextId::promptCopy, "Copy the selection and put it on the Clipboard"},
    {TextId::promptPaste, "Insert Clipboard contents"},
    {TextId::promptSelectAll, "Select the entire document"},
    {TextId::promptClear, "Erase the selection"},
    {TextId::promptFind, "Find the specified text"},
    {TextId::promptFindNext, "Repeat the last action"},
    {TextId::promptReplace, "Replace specific text with different text"},
    {TextId::promptSetPassword, "Select password"},
    {TextId::promptStrongEncryption, "Encipher with a strong cipher; such files open only in this version or later"},
    {TextId::promptToolbar, "Show or hide the toolbar"},
    {TextId::promptStatusBar, "Show or hide the status bar"},
    {TextId::promptAbout, "Display program information, version number and copyright"},
    {TextId::toolbarTitle, "Toolbar"},
    {TextId::indicatorCaps, "CAP"},
    {TextId::indicatorNum, "NUM"},
    {TextId::indicatorScroll, "SCRL"},
    {TextId::capsLockName, "Caps Lock"},
    {TextId::numLockName, "Num Lock"},
    {TextId::scrollLockName, "Scroll Lock"},
    {TextId::toolbarMore, "More Buttons"},
    {TextId::statusMessage, "Message"},
    {TextId::editText, "Text"},
    {TextId::fileOpenTitle, "File Open"},
    {TextId::fileSaveAsTitle, "File Save As"},
    {TextId::noSuchFolder, "%1\nThis folder does not exist. Choose a folder that exists."},
    {TextId::findTitle, "Find"},
    {TextId::replaceTitle, "Replace"},
    {TextId::findWhat, "Fi&nd what:"},
    {TextId::replaceWith, "Re&place with:"},
    {TextId::matchCase, "Match &case"},
    {TextId::direction, "Direction"},
    {TextId::directionUp, "&Up"},
    {TextId::directionDown, "&Down"},
    {TextId::findNext, "&Find Next"},
    {TextId::replaceOne, "&Replace"},
    {TextId::replaceAll, "Replace &All"},
    {TextId::printingTitle, "Printing"},
    {TextId::printingProgress, "Printing %1\non %2\nNow printing page %3 of %4"},
    {TextId::printFailed, "The document could not be printed."},
    {TextId::printUnavailable, "Printing is not available: %1."},
    {TextId::printPreviewTitle, "Print Preview"},
    {TextId::printSetupTitle, "Print Setup"},
    {TextId::recoveryCannotKeep, "Unsaved changes cannot be kept for recovery: %1."},
    {TextId::recoveryOffer, "%1\nThis document has changes that were not saved when the editor last ended (%2). Recover them?"},
    {TextId::recoveryCannotOpen, "A recovery copy of this document could not be opened; it is kept as %1."},
    {TextId::qvnSeeHelp, "(see qvn --help)"},
    {TextId::qvnNoCommand, "no command given"},
    {TextId::qvnUnknownCommand, "unknown command '%1'"},
    {TextId::qvnUnknownOption, "unknown option '%1'"},
    {TextId::qvnNeedsValue, "%1 needs a value"},
    {TextId::qvnTakesNoValue, "%1 takes no value"},
    {TextId::qvnTakesNoOption, "%1 takes no %2"},
    {TextId::qvnNeedsFile, "%1 needs a FILE"},
    {TextId::qvnNeedsFileNotEmpty, "%1 needs a FILE, not an empty name"},
    {TextId::qvnUnexpectedArgument, "%1: unexpected argument '%2'"},
    {TextId::qvnHelpUnknownCommand, "help: unknown command '%1'"},
    {TextId::qvnNeedsDescriptor, "%1 needs a descriptor number, not '%2'"},
    {TextId::qvnNoSuchDescriptor, "%1 %2: no such descriptor"},
    {TextId::qvnNeedsMinutes, "%1 needs a number of minutes, not '%2'"},
    {TextId::qvnMoreThanAYear, "%1 %2: more than a year"},
    {TextId::qvnUtf8OrBytes, "%1: --utf8 and --bytes exclude each other"},
    {TextId::qvnPasswordFdNotZero, "write reads the text from standard input, so --password-fd cannot be 0"},
    {TextId::qvnStandardInput, "standard input"},
    {TextId::qvnStandardOutput, "standard output"},
    {TextId::qvnStandardError, "standard error"},
    {TextId::qvnWarning, "warning: %1"},
    {TextId::qvnSaveCopyLeft, "a save of this file did not finish, and it may hold part of the new text; its earlier content is in %1"},
    {TextId::qvnNothingWritten, "%1; nothing was written"},
    {TextId::qvnReplacedUnfinished, "%1; the file holds the new content, but the save did not finish"},
    {TextId::qvnSealedNeedsPassword, "a sealed file needs a password; nothing was written"},
    {TextId::qvnSealNeedsPassword, "a sealed file needs a password; give the file one with qvn passwd first; nothing was written"},
    {TextId::qvnUnsealLacksCharacter, "line %1: Windows-1252 has no character %2, which a .qvn file cannot hold; nothing was written"},
    {TextId::qvnUnsealTooLong, "the text is %1 bytes in Windows-1252, more than the %2 a .qvn file holds; nothing was written"},
    {TextId::qvnTextTooLong, "the text has more than the %1 bytes a document holds; nothing was written"},
    {TextId::qvnSealedTextTooLong, "the text has more than the %1 bytes a sealed document holds; nothing was written"},
    {TextId::qvnInputNotUtf8, "standard input is not UTF-8 text; nothing was written"},
    {TextId::qvnLineNotUtf8, "line %1: the input is not valid UTF-8; nothing was written"},
    {TextId::qvnLineLacksCharacter, "line %1: Windows-1252 has no character %2; nothing was written"},
    {TextId::qvnNameNotText, "the name is not valid text in this locale"},
    {TextId::qvnLacksCharacter, "Windows-1252 has no character %1"},
    {TextId::qvnPasswordLacksCharacter, "the password holds a character that Windows-1252 lacks"},
    {TextId::qvnPasswordIs, "password: %1"},
    {TextId::qvnFileUserTooLong, "the file's user name has more than %1 characters; give one with --user"},
    {TextId::qvnEnterPasswordFor, "Enter password for %1"},
    {TextId::qvnNoTerminalForPassword, "a password is needed and there is no terminal to ask for it; give it with %1 N"},
    {TextId::qvnNoTerminalForNewPassword, "a new password is needed and there is no terminal to ask for it; give it with %1 N"},
    {TextId::qvnNoPasswordNothingWritten, "no password given; nothing was written"},
    {TextId::typeTheText, "Type the text; end it with Ctrl-D on a line of its own."},
    {TextId::qvnNoPasswordNothingHeld, "no password given; nothing is held"},
    {TextId::qvnNothingHeld, "%1; nothing is held"},
    {TextId::qvnLimitsNotSet, "the pair's time limits could not be set; nothing is held"},
    {TextId::qvnHowToLogOut, "(end standard input or interrupt to log out)"},
    {TextId::qvnTimeRanOut, "Logged out: the login's time ran out."},
    {TextId::qvnSessionLocked, "Logged out: the session was locked."},
};
// clang-format on

class TextTable : public ::testing::Test {
protected:
    // GoogleTest runs this once, before the suite's first test, so one application object serves
    // them all. It is never deleted and lives until the process ends, so a later test may count on
    // it.
    static void SetUpTestSuite() {
        // QApplication takes argc by reference and keeps using it and argv for as long as it
        // lives. As plain locals, all three would be gone when this function returns, while the
        // application still pointed at them.
        static int argc = 1;
        static char name[] = "test_text_table";
        // The closing null follows the rule for main's argv, where argv[argc] is null; argc counts
        // only the name before it.
        static char* argv[] = {name, nullptr};
        // Qt allows one application object in a process, so one that already exists is used as it
        // is.
        if (!QApplication::instance())
            new QApplication(argc, argv);
    }
    // Runs after each test, also one that an ASSERT ended early. Installed translations outlast
    // the test that asked for them: the locale loop below ends on British English, for example.
    // Going back to the C locale gives the next test the same start whatever order the tests run
    // in.
    void TearDown() override { AfxInstallTranslations(QLocale::c()); }
};

// Walks the program's table itself, not the list above, so a new row is checked as soon as it is
// added. Context and source together are the key under which the German and French test below
// looks up a translation. Two rows with the same pair could therefore never be translated
// differently.
TEST_F(TextTable, EveryRowHasAContextAndAText) {
    // Holds the pairs met so far as std::string, so that they compare by content; pairs of char
    // pointers would compare by address, and equal texts stored twice would pass as different.
    std::set<std::pair<std::string, std::string>> seen;
    for (const TextEntry& entry : kTextTable) {
        // ASSERT, not EXPECT, as the test must not go on with a null context: building the
        // std::string for the set from it further down would be undefined behaviour.
        ASSERT_NE(entry.pszContext, nullptr);
        EXPECT_STRNE(entry.pszContext, "") << entry.pszSource;
        EXPECT_STRNE(entry.pszSource, "") << entry.pszContext;
        // The second member of emplace's result is false when the pair was already in the set, so
        // the failure is reported at the later of two equal rows.
        EXPECT_TRUE(seen.emplace(entry.pszContext, entry.pszSource).second)
            << "one row per text and context: " << entry.pszSource;
    }
}

// Compares each text as it stands in the table, before any place is filled, so "Save Changes to
// %1?" must come back with its %1. The list is gone through once after the start-up call without a
// locale and once for each of the three locales given by name.
TEST_F(TextTable, WithoutTranslationEveryTextIsTheSystemsOwn) {
    // The loops below go through kSystemTexts only and would pass over a row that exists just in
    // kTextTable. A row added there without its text above makes the counts differ and stops the
    // test here.
    ASSERT_EQ(std::size(kSystemTexts), std::size(kTextTable)) << "every row is listed above";
    // The test runs under LANG=C.UTF-8: the program's own start-up first.
    ASSERT_EQ(QLocale().language(), QLocale::C) << "run under LANG=C.UTF-8";
    AfxInstallTranslations();
    // The expected texts are all plain ASCII, so fromLatin1 turns each byte into the one character
    // it stands for.
    for (const auto& [id, pszText] : kSystemTexts)
        EXPECT_EQ(AfxText(id), QString::fromLatin1(pszText)) << "LANG=C.UTF-8";
    // The American and British locales are both here because their spelling differs: neither may
    // bring in a text of its own.
    for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates),
                                  QLocale(QLocale::English, QLocale::UnitedKingdom)}) {
        // Each locale is installed straight after the one before, with no reset between, so a text
        // left over from an earlier round would show up in the comparison.
        AfxInstallTranslations(locale);
        for (const auto& [id, pszText] : kSystemTexts) {
            EXPECT_EQ(AfxText(id), QString::fromLatin1(pszText)) << locale.name().toStdString();
            EXPECT_EQ(Text(id), pszText) << "the Qt-free door shows the same";
        }
    }
}

// The letters marked as mnemonics ('&' before a letter; "&&" is an
// ampersand).
QString Mnemonics(const QString& text) {
    // Collects the marked letters in the order they stand, with their case kept. "Fi&nd &&
    // &Replace" gives n, then nothing for the pair, then R: "nR".
    QString marks;
    // Stops one short of the end because each step looks at the next character; a single '&' at
    // the very end marks nothing. An empty text fails the condition at once, as 0 + 1 < 0 is
    // false.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&')
            continue;
        if (text[i + 1] != u'&')
            marks += text[i + 1];
        // Steps over the character after the '&' as well. Without this, the second half of "&&R"
        // would be taken for a new mark and R counted as a mnemonic.
        ++i;
    }
    return marks;
}

// Returns the marks with their repeats but not their order, since a translation may move %2 before
// %1 yet must not drop or double either.
QStringList Placeholders(const QString& text) {
    QStringList found;
    // The digits are matched greedily, so %10 is one mark and not %1 followed by a 0. A percent
    // sign without a digit after it is no mark. Being static, the pattern is compiled once for all
    // calls.
    static const QRegularExpression kArg(QStringLiteral("%[0-9]+"));
    for (const QRegularExpressionMatch& m : kArg.globalMatch(text))
        found << m.captured();
    // Sorts as text, which would put %10 before %2. That does no harm, because both lists being
    // compared are sorted the same way.
    found.sort();
    return found;
}

// Asks a translator of its own for each text and never installs it, so what the program shows
// stays as it was. The last check compares what follows the first tab: "&New\tCtrl+N" must keep
// "Ctrl+N", and for a text without a tab that part is empty, so a translation may not add a key
// either.
TEST_F(TextTable, GermanAndFrenchTranslateEveryTextKeepingPlaceholdersMnemonicsAndKeys) {
    // Cases a check must refuse, so that the checks below can fail.
    EXPECT_EQ(Mnemonics(QStringLiteral("Fi&nd && &Replace")), QStringLiteral("nR"));
    // Found as %2, %1, %1 and returned sorted, with the repeated %1 kept.
    EXPECT_EQ(Placeholders(QStringLiteral("%2 of %1, %1")), (QStringList{"%1", "%1", "%2"}));
    for (const char* pszLanguage : {"de", "fr"}) {
        SCOPED_TRACE(pszLanguage);
        QTranslator translator;
        // The file is read from the resources built into the test program. Without it every lookup
        // would come back empty, so the test ends here with one clear failure.
        ASSERT_TRUE(translator.load(QStringLiteral(":/i18n/quorvane_%1.qm").arg(pszLanguage)));
        for (const TextEntry& entry : kTextTable) {
            SCOPED_TRACE(entry.pszSource);
            const QString source = QString::fromLatin1(entry.pszSource);
            // Looks up by context and source text together; a source reworded without its
            // translation file being updated is no longer found.
            const QString shown = translator.translate(entry.pszContext, entry.pszSource);
            // An empty result means the pair was not found. The checks below would then only
            // repeat that failure in other words, so the test stops at the first such row.
            ASSERT_FALSE(shown.isEmpty()) << "no translation";
            EXPECT_EQ(Placeholders(shown), Placeholders(source));
            EXPECT_LE(Mnemonics(shown).size(), 1);
            // Only the number has to agree, since the marked letter may be another one in the
            // translated word. With the check before it, this also refuses a source text that has
            // two mnemonics.
            EXPECT_EQ(Mnemonics(shown).size(), Mnemonics(source).size())
                << "a mnemonic where the system's text has one";
            // The progress text, for example, has two line breaks, so its translation must fill
            // three lines as well.
            EXPECT_EQ(shown.count(u'\n'), source.count(u'\n')) << "the same lines";
            // A menu item's key is the command's: the same after the tab.
            EXPECT_EQ(shown.section(u'\t', 1), source.section(u'\t', 1));
        }
    }
}

TEST_F(TextTable, FormatTextFillsEachNumberedPlaceOnce) {
    // Each row holds a finished result instead of a pattern and its arguments, because the calls
    // differ in how many arguments they pass. The result is a std::string, so the comparison with
    // want goes by content.
    struct Case {
        const char* what;
        std::string shown;
        const char* want;
    };
    // The row with an argument of "%1%2" shows that filled-in text is not searched again: filling
    // %2 first and then %1 over the result would end in 'cat%2'.
    const Case cases[] = {
        {"two places in order", FormatText("%1 %2: no such descriptor", "--password-fd", "99"),
         "--password-fd 99: no such descriptor"},
        {"places out of order", FormatText("%2 before %1", "one", "two"), "two before one"},
        {"a place used twice", FormatText("%1 and %1", "x"), "x and x"},
        // A file name that holds a place's mark is shown as it is.
        {"an argument's own marks stay", FormatText("%1: unexpected argument '%2'", "cat", "%1%2"),
         "cat: unexpected argument '%1%2'"},
        {"a place without its argument stays", FormatText("%1 of %2", "page"), "page of %2"},
        {"a lone percent sign stays", FormatText("100% of %1", "it"), "100% of it"},
        {"nothing to fill", FormatText("no command given"), "no command given"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.shown, c.want) << c.what;
}

// The first check ties the message to the constant, so the two cannot drift apart. The second pins
// the number shown, so a changed limit passes the first and fails here until the change is
// confirmed.
TEST_F(TextTable, TheLengthMessageIsBuiltFromTheLimit) {
    EXPECT_EQ(CredentialTooLongText(),
              "Please enter no more than " + std::to_string(kMaxCredentialChars) + " characters.");
    EXPECT_EQ(CredentialTooLongText(), "Please enter no more than 20 characters.");
}

} // namespace
