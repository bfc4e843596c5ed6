/*
 * Maps each text id straight to a row of a constant array: the id's number is the row's index, and
 * two compile-time checks stop the build when ids and rows fall out of step. A text goes from
 * SourceText, or from the installed translator, through Text to the caller as its own string.
 * Where it holds numbered places, the caller then passes it to FormatText, so translation comes
 * before the arguments go in and a translator sees the whole pattern. TextRef lets other constant
 * tables name a text by id and put off the lookup until it is shown.
 */
#pragma once
// The one table of the texts a user sees: menus, prompts, dialogs, message
// boxes, the About box, the login window and qvn. Each row gives its
// context (where the text shows, for the translator) and the system's own
// text, exactly as written (spelling included). A text is translated when it
// is shown (AfxText in the window part, Text below); the table itself holds
// only the source texts. QT_TRANSLATE_NOOP marks them for Qt's translation
// tools; where Qt is not included it is the identity, as in Qt.

#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>

#ifndef QT_TRANSLATE_NOOP
// The macro drops its scope argument, which is why each row states the context a second time as a
// field of its own. The row of `ready`, for example, becomes {TextId::ready, "Application",
// "Ready"}. The guard keeps a definition that Qt has already made.
#define QT_TRANSLATE_NOOP(scope, x) x
#endif

// The numbers run from 0 without gaps, because no id after `none` is given a value of its own. To
// add a text, put its id and its row at the same place in both lists. Every later id then moves up
// by one, so the numbers mean something only within one build and should not be stored.
enum class TextId : int {
    // The value -1 also makes the next id 0, the index of the first row. It has no row itself and
    // must be tested for before a lookup.
    none = -1, // no text (a command without a menu item)

    // The application and its document type.
    appTitle,
    untitled,
    ready,
    documentType,
    // The file mask is part of the text, in brackets after the name, so a translation has to keep
    // "(*.qvn)" as it is while changing the words before it.
    filterName,
    allFilesFilter,
    errorTitle,

    // Messages about documents.
    askToSave,
    // The argument stands alone on the first line and the question follows after the line break,
    // so a long name does not push the question out of shape.
    fileChanged,
    // Takes two arguments: %1 heads the message as the file in question, and %2 is where its
    // earlier content is kept. Swapping them would offer to restore from the damaged file.
    saveCopy,
    saveCopyNote,
    failedToCreateDoc,
    unexpectedFormat,
    diskFull,
    failedToOpen,
    failedToSave,
    // This text and the next two begin in lower case and have no full stop, unlike the sentences
    // around them. They read as a reason that can be set into a longer message.
    notRegularFile,
    unexpectedEndOfFile,
    inputOutputError,
    strongNeedsPassword,
    staysSealed,
    // %1 is the greatest number of characters allowed. FormatText takes only text, so the caller
    // has to turn the number into digits first.
    stringTooLong,

    // The credentials.
    invalidCredentials,
    passwordMismatch,
    rememberPassword,
    enterPassword,
    labelUsername,
    labelPassword,
    labelVerify,
    // The spelling is part of the key by which Qt finds a translation. Changing even one letter of
    // a source text parts it from the translations already made for it, so the row and the
    // translation files have to change together.
    defaultPasswordCaption,
    defaultPasswordHint,

    // The login window and login mode.
    loginCaption,
    loggedInAs,
    logout,
    lockNotWatched,
    // The pattern puts its own full stop after %1. A reason such as "input/output error" fits; one
    // that ends in a full stop would show two.
    loginCouldNotStart,
    loginLimitsNotSet,

    // Buttons of the dialogs.
    ok,
    cancel,

    // The About box.
    aboutCaption,
    aboutVersion,
    aboutIcon,

    // Menus.
    menuFile,
    menuEdit,
    menuSearch,
    // In a menu text '&' marks the letter that opens the menu from the keyboard. "Se&curity" marks
    // the c because "&Search" already has the S; the six menu titles use F, E, S, c, V and H. A
    // translation has to keep its letters distinct in the same way.
    menuSecurity,
    menuView,
    menuHelp,
    recentFile,

    // Menu items.
    itemNew,
    // The part after the tab is the shortcut as the menu shows it, here "Ctrl+O". It is only text
    // in this table, so a change of the real key needs a matching change in the row, and a
    // translation must keep the tab.
    itemOpen,
    itemSave,
    // Three dots at the end are the usual sign that a dialog follows before the command acts. They
    // belong to the source text, so a command that gains or loses its dialog needs its row
    // changed.
    itemSaveAs,
    itemPrint,
    itemPrintPreview,
    itemPrintSetup,
    itemExit,
    itemUndo,
    itemCut,
    itemCopy,
    itemPaste,
    itemSelectAll,
    itemFind,
    // The menu marks the N and shows F3, while the button `findNext` marks the F and shows no key.
    // The two share their words but cannot share a row.
    itemFindNext,
    itemReplace,
    itemSetPassword,
    itemStrongEncryption,
    itemToolbar,
    itemStatusBar,
    itemAbout,

    // Status-bar prompts of the commands.
    promptNew,
    promptOpen,
    promptSave,
    promptSaveAs,
    promptPrint,
    promptPrintPreview,
    promptPrintSetup,
    // This prompt goes with `recentFile`, which stands among the menu titles and not among the
    // items. From here on the prompts are one place out of step with the items: itemExit is the
    // eighth item but promptExit the ninth prompt. A prompt therefore cannot be found by adding a
    // fixed distance to its item's id.
    promptRecentFile,
    promptExit,
    promptUndo,
    promptCut,
    promptCopy,
    promptPaste,
    promptSelectAll,
    // The only prompt here whose command has no menu text in this table. It puts the later prompts
    // one more place out of step with the items.
    promptClear,
    promptFind,
    promptFindNext,
    promptReplace,
    promptSetPassword,
    promptStrongEncryption,
    promptToolbar,
    promptStatusBar,
    promptAbout,

    // The main window's bars and text.
    toolbarTitle,
    indicatorCaps,
    indicatorNum,
    indicatorScroll,
    // The three full names follow the three short indicator texts in the same order: caps, num,
    // scroll. "CAP" is thus paired with "Caps Lock", three ids further on.
    capsLockName,
    numLockName,
    scrollLockName,
    toolbarMore,
    statusMessage,
    editText,

    // The file dialogs.
    fileOpenTitle,
    fileSaveAsTitle,
    // %1 is the folder, alone on the first line, in the same layout as `fileChanged`.
    noSuchFolder,

    // Find and Replace.
    findTitle,
    // The word "Replace" has three rows: this title without a marked letter, the button
    // `replaceOne` with one, and the menu item with dots as well. Choose the id by where the text
    // shows, since the marks would be wrong elsewhere.
    replaceTitle,
    findWhat,
    replaceWith,
    matchCase,
    direction,
    // The letters marked in this dialog's texts are n, p, c, U, D, F, R and A, all different. A
    // new label or button needs a letter that is still free.
    directionUp,
    directionDown,
    findNext,
    replaceOne,
    replaceAll,

    // Printing.
    printingTitle,
    // Takes four arguments over three lines: what is printed, where it is printed, the current
    // page and the number of pages. With "a.qvn", "Office", "2" and "5" the last line reads "Now
    // printing page 2 of 5". With only three arguments the final "%4" would stay visible.
    printingProgress,
    printFailed,
    printUnavailable,
    printPreviewTitle,
    printSetupTitle,

    // Recovery copies of unsaved changes.
    recoveryCannotKeep,
    // %1 is the document, on a line of its own, and %2 goes inside the brackets after "last
    // ended", so it should read as a time.
    recoveryOffer,
    recoveryCannotOpen,

    // qvn's messages: at a terminal, on standard error, and its login's
    // lines. qvn shows the system's own texts.
    qvnSeeHelp,
    // Most of these messages are fragments in lower case without a full stop, so that they can
    // follow a prefix or be joined to another message. Keep a new one in that form unless it
    // stands alone as a sentence.
    qvnNoCommand,
    qvnUnknownCommand,
    qvnUnknownOption,
    qvnNeedsValue,
    qvnTakesNoValue,
    // %1 is what was called and %2 the option it refuses: "read" and "--user" give "read takes no
    // --user".
    qvnTakesNoOption,
    qvnNeedsFile,
    qvnNeedsFileNotEmpty,
    qvnUnexpectedArgument,
    qvnHelpUnknownCommand,
    // %1 names what needs the number and %2 repeats the rejected input inside quotes, so an empty
    // input still shows, as ''.
    qvnNeedsDescriptor,
    qvnNoSuchDescriptor,
    qvnNeedsMinutes,
    qvnMoreThanAYear,
    // The option names are written out in the text and are not arguments. Some other rows do the
    // same with --password-fd, --user and --help, so renaming an option means changing these rows
    // too.
    qvnUtf8OrBytes,
    qvnPasswordFdNotZero,
    // This and the next two are bare names for the streams. They have no article or punctuation,
    // so they can fill a numbered place in another message.
    qvnStandardInput,
    qvnStandardOutput,
    qvnStandardError,
    qvnWarning,
    qvnSaveCopyLeft,
    // Wraps another message: its %1 is a finished reason, to which it adds that nothing was
    // written. Format the inner message first and pass the result as the argument. A "%2" that
    // came in with a file name is then left alone, whereas using the result as a pattern again
    // would expand it.
    qvnNothingWritten,
    // The counterpart of `qvnNothingWritten` for a failure after the content was replaced. The
    // choice between them matters to the user, as one says the old content still stands and the
    // other that it does not.
    qvnReplacedUnfinished,
    // Easily confused with the next id, which differs by two letters. Both say that a sealed file
    // needs a password, but the next one also tells the user to set one with qvn passwd first.
    qvnSealedNeedsPassword,
    qvnSealNeedsPassword,
    qvnUnsealLacksCharacter,
    // %1 is the size of the text and %2 the limit, both as digits and both counted in Windows-1252
    // bytes. A length in UTF-8 would be wrong here: an accented letter takes two bytes there and
    // one in Windows-1252.
    qvnUnsealTooLong,
    qvnTextTooLong,
    qvnSealedTextTooLong,
    qvnInputNotUtf8,
    qvnLineNotUtf8,
    qvnLineLacksCharacter,
    qvnNameNotText,
    qvnLacksCharacter,
    qvnPasswordLacksCharacter,
    qvnPasswordIs,
    qvnFileUserTooLong,
    qvnEnterPasswordFor,
    // The pattern supplies the " N" after %1, so the argument is the option's name alone:
    // "--password-fd" gives "give it with --password-fd N".
    qvnNoTerminalForPassword,
    qvnNoTerminalForNewPassword,
    qvnNoPasswordNothingWritten,
    // Belongs to this group although its name lacks the prefix: its row has the context "Qvn".
    typeTheText,
    qvnNoPasswordNothingHeld,
    // Joins a finished reason to its outcome in the way `qvnNothingWritten` does, for a login that
    // holds no credentials.
    qvnNothingHeld,
    qvnLimitsNotSet,
    qvnHowToLogOut,
    // This and the next are complete sentences with their own full stop, so they are shown alone
    // and not set into another message.
    qvnTimeRanOut,
    qvnSessionLocked,

    // Must stay last. As the ids start at 0, its value is the number of texts, which the size
    // check below compares with the rows. It is not a text: used as an index it would point one
    // past the last row.
    count
};

// One row of the table. It holds only an id and pointers to string literals, so the whole table is
// a compile-time constant that needs no set-up and can be read from other static initialisers.
struct TextEntry {
    // Repeats what the row's position already says, so that the order check below has something to
    // compare.
    TextId id;
    // Must be the same word as the scope given to the macro in that row. Qt's tools file the text
    // under the macro's scope, and a lookup under another context would not find it.
    const char* pszContext;
    // The rows hold plain ASCII, whose bytes are the same in UTF-8. That is why Text can return
    // them without conversion; a character outside ASCII would need one.
    const char* pszSource; // bytes of the program's code page
};

// clang-format off
inline constexpr TextEntry kTextTable[] = {
    {TextId::appTitle, "Application", QT_TRANSLATE_NOOP("Application", "QUORVANE Windows Application")},
    {TextId::untitled, "Application", QT_TRANSLATE_NOOP("Application", "Untitled")},
    {TextId::ready, "Application", QT_TRANSLATE_NOOP("Application", "Ready")},
    {TextId::documentType, "Application", QT_TRANSLATE_NOOP("Application", "QUORVA Document")},
    {TextId::filterName, "Application", QT_TRANSLATE_NOOP("Application", "QUORVA Files (*.qvn)")},
    {TextId::allFilesFilter, "Application", QT_TRANSLATE_NOOP("Application", "All Files (*.*)")},
    {TextId::errorTitle, "Application", QT_TRANSLATE_NOOP("Application", "Error")},

    {TextId::askToSave, "Document", QT_TRANSLATE_NOOP("Document", "Save Changes to %1?")},
    {TextId::fileChanged, "Document", QT_TRANSLATE_NOOP("Document", "%1\nThis file has been changed by another program. Replace it?")},
    {TextId::saveCopy, "Document", QT_TRANSLATE_NOOP("Document", "%1\nA save of this file did not finish, and it may hold part of the new text. Put back its earlier content from %2?")},
    {TextId::saveCopyNote, "Document", QT_TRANSLATE_NOOP("Document", "A save that did not finish kept the file's earlier content in %1.")},
    {TextId::failedToCreateDoc, "Document", QT_TRANSLATE_NOOP("Document", "Failed to create empty document.")},
    {TextId::unexpectedFormat, "Document", QT_TRANSLATE_NOOP("Document", "Unexpected file format.")},
    {TextId::diskFull, "Document", QT_TRANSLATE_NOOP("Document", "Destination disk drive is full.")},
    {TextId::failedToOpen, "Document", QT_TRANSLATE_NOOP("Document", "Failed to open document.")},
    {TextId::failedToSave, "Document", QT_TRANSLATE_NOOP("Document", "Failed to save document.")},
    {TextId::notRegularFile, "Document", QT_TRANSLATE_NOOP("Document", "not a regular file")},
    {TextId::unexpectedEndOfFile, "Document", QT_TRANSLATE_NOOP("Document", "unexpected end of file")},
    {TextId::inputOutputError, "Document", QT_TRANSLATE_NOOP("Document", "input/output error")},
    {TextId::strongNeedsPassword, "Document", QT_TRANSLATE_NOOP("Document", "A document with strong encryption needs a password; it was not saved.")},
    {TextId::staysSealed, "Document", QT_TRANSLATE_NOOP("Document", "The text has characters or a length that a .qvn file cannot hold; the document stays sealed.")},
    {TextId::stringTooLong, "Document", QT_TRANSLATE_NOOP("Document", "Please enter no more than %1 characters.")},

    {TextId::invalidCredentials, "Credentials", QT_TRANSLATE_NOOP("Credentials", "Invalid username and/or password.")},
    {TextId::passwordMismatch, "Credentials", QT_TRANSLATE_NOOP("Credentials", "Password does not match the verification.")},
    {TextId::rememberPassword, "Credentials", QT_TRANSLATE_NOOP("Credentials", "Make sure that you remember the password! After the file is saved it can not be decrypted without the correct password.")},
    {TextId::enterPassword, "Credentials", QT_TRANSLATE_NOOP("Credentials", "Enter password")},
    {TextId::labelUsername, "Credentials", QT_TRANSLATE_NOOP("Credentials", "Username:")},
    {TextId::labelPassword, "Credentials", QT_TRANSLATE_NOOP("Credentials", "Password:")},
    {TextId::labelVerify, "Credentials", QT_TRANSLATE_NOOP("Credentials", "Verify:")},
    {TextId::defaultPasswordCaption, "Credentials", QT_TRANSLATE_NOOP("Credentials", "Default decryprion pasword")},
    {TextId::defaultPasswordHint, "Credentials", QT_TRANSLATE_NOOP("Credentials", "This password will be tried every time you open a Quorvane file. Upon failure you will be asked for alternative password.")},

    {TextId::loginCaption, "Login", QT_TRANSLATE_NOOP("Login", "Quorvane Login")},
    {TextId::loggedInAs, "Login", QT_TRANSLATE_NOOP("Login", "You are currently logged in as:")},
    {TextId::logout, "Login", QT_TRANSLATE_NOOP("Login", "Logout")},
    {TextId::lockNotWatched, "Login", QT_TRANSLATE_NOOP("Login", "No session bus and no logind to watch: the login will not end when the session locks.")},
    {TextId::loginCouldNotStart, "Login", QT_TRANSLATE_NOOP("Login", "Login mode could not start: %1.")},
    {TextId::loginLimitsNotSet, "Login", QT_TRANSLATE_NOOP("Login", "Login mode could not start: the login's time limits could not be set.")},

    {TextId::ok, "Dialog", QT_TRANSLATE_NOOP("Dialog", "OK")},
    {TextId::cancel, "Dialog", QT_TRANSLATE_NOOP("Dialog", "Cancel")},

    {TextId::aboutCaption, "About", QT_TRANSLATE_NOOP("About", "About QUORVANE")},
    {TextId::aboutVersion, "About", QT_TRANSLATE_NOOP("About", "QUORVANE Version 1.0")},
    {TextId::aboutIcon, "About", QT_TRANSLATE_NOOP("About", "QUORVANE")},

    {TextId::menuFile, "Menu", QT_TRANSLATE_NOOP("Menu", "&File")},
    {TextId::menuEdit, "Menu", QT_TRANSLATE_NOOP("Menu", "&Edit")},
    {TextId::menuSearch, "Menu", QT_TRANSLATE_NOOP("Menu", "&Search")},
    {TextId::menuSecurity, "Menu", QT_TRANSLATE_NOOP("Menu", "Se&curity")},
    {TextId::menuView, "Menu", QT_TRANSLATE_NOOP("Menu", "&View")},
    {TextId::menuHelp, "Menu", QT_TRANSLATE_NOOP("Menu", "&Help")},
    {TextId::recentFile, "Menu", QT_TRANSLATE_NOOP("Menu", "Recent File")},

    {TextId::itemNew, "Menu", QT_TRANSLATE_NOOP("Menu", "&New\tCtrl+N")},
    {TextId::itemOpen, "Menu", QT_TRANSLATE_NOOP("Menu", "&Open...\tCtrl+O")},
    {TextId::itemSave, "Menu", QT_TRANSLATE_NOOP("Menu", "&Save\tCtrl+S")},
    {TextId::itemSaveAs, "Menu", QT_TRANSLATE_NOOP("Menu", "Save &As...")},
    {TextId::itemPrint, "Menu", QT_TRANSLATE_NOOP("Menu", "&Print...\tCtrl+P")},
    {TextId::itemPrintPreview, "Menu", QT_TRANSLATE_NOOP("Menu", "Print Pre&view")},
    {TextId::itemPrintSetup, "Menu", QT_TRANSLATE_NOOP("Menu", "P&rint Setup...")},
    {TextId::itemExit, "Menu", QT_TRANSLATE_NOOP("Menu", "E&xit")},
    {TextId::itemUndo, "Menu", QT_TRANSLATE_NOOP("Menu", "&Undo\tCtrl+Z")},
    {TextId::itemCut, "Menu", QT_TRANSLATE_NOOP("Menu", "Cu&t\tCtrl+X")},
    {TextId::itemCopy, "Menu", QT_TRANSLATE_NOOP("Menu", "&Copy\tCtrl+C")},
    {TextId::itemPaste, "Menu", QT_TRANSLATE_NOOP("Menu", "&Paste\tCtrl+V")},
    {TextId::itemSelectAll, "Menu", QT_TRANSLATE_NOOP("Menu", "Select &All")},
    {TextId::itemFind, "Menu", QT_TRANSLATE_NOOP("Menu", "&Find...")},
    {TextId::itemFindNext, "Menu", QT_TRANSLATE_NOOP("Menu", "Find &Next\tF3")},
    {TextId::itemReplace, "Menu", QT_TRANSLATE_NOOP("Menu", "&Replace...")},
    {TextId::itemSetPassword, "Menu", QT_TRANSLATE_NOOP("Menu", "Set &Password...")},
    {TextId::itemStrongEncryption, "Menu", QT_TRANSLATE_NOOP("Menu", "&Strong Encryption")},
    {TextId::itemToolbar, "Menu", QT_TRANSLATE_NOOP("Menu", "&Toolbar")},
    {TextId::itemStatusBar, "Menu", QT_TRANSLATE_NOOP("Menu", "&Status Bar")},
    {TextId::itemAbout, "Menu", QT_TRANSLATE_NOOP("Menu", "&About QUORVANE...")},

    {TextId::promptNew, "Prompt", QT_TRANSLATE_NOOP("Prompt", "Create a new document")},
    {TextId::promptOpen, "Prompt", QT_TRANSLATE_NOOP("Prompt", "Open an existing document")},
    {TextId::promptSave, "Prompt", QT_TRANSLATE_NOOP("Prompt", "Save the active document")},
    {TextId::promptSaveAs, "Prompt", QT_TRANSLATE_NOOP("Prompt", "Save the active document with a new name")},
    {TextId::promptPrint, "Prompt", QT_TRANSLATE_NOOP("Prompt", "Print the active document")},
    {TextId::promptPrintPreview, "Prompt", QT_TRANSLATE_NOOP("Prompt", "Display full pages")},
    {TextId::promptPrintSetup, "Prompt", QT_TRANSLATE_NOOP("Prompt", "Change the printer and printing options")},
    {TextId::promptRecentFile, "Prompt", QT_TRANSLATE_NOOP("Prompt", "Open this document")},
    {TextId::promptExit, "Prompt", QT_TRANSLATE_NOOP("Prompt", "Quit the application; prompts to save documents")},
    {TextId::promptUndo, "Prompt", QT_TRANSLATE_NOOP("Prompt", "Undo the last action")},
    {TextId::promptCut, "Prompt", QT_TRANSLATE_NOOP("Prompt", "Cut the selection and put it on the Clipboard")},
    {TextId::promptCopy, "Prompt", QT_TRANSLATE_NOOP("Prompt", "Copy the selection and put it on the Clipboard")},
    {TextId::promptPaste, "Prompt", QT_TRANSLATE_NOOP("Prompt", "Insert Clipboard contents")},
    {TextId::promptSelectAll, "Prompt", QT_TRANSLATE_NOOP("Prompt", "Select the entire document")},
    {TextId::promptClear, "Prompt", QT_TRANSLATE_NOOP("Prompt", "Erase the selection")},
    {TextId::promptFind, "Prompt", QT_TRANSLATE_NOOP("Prompt", "Find the specified text")},
    {TextId::promptFindNext, "Prompt", QT_TRANSLATE_NOOP("Prompt", "Repeat the last action")},
    {TextId::promptReplace, "Prompt", QT_TRANSLATE_NOOP("Prompt", "Replace specific text with different text")},
    {TextId::promptSetPassword, "Prompt", QT_TRANSLATE_NOOP("Prompt", "Select password")},
    {TextId::promptStrongEncryption, "Prompt", QT_TRANSLATE_NOOP("Prompt", "Encipher with a strong cipher; such files open only in this version or later")},
    {TextId::promptToolbar, "Prompt", QT_TRANSLATE_NOOP("Prompt", "Show or hide the toolbar")},
    {TextId::promptStatusBar, "Prompt", QT_TRANSLATE_NOOP("Prompt", "Show or hide the status bar")},
    {TextId::promptAbout, "Prompt", QT_TRANSLATE_NOOP("Prompt", "Display program information, version number and copyright")},

    {TextId::toolbarTitle, "MainWindow", QT_TRANSLATE_NOOP("MainWindow", "Toolbar")},
    {TextId::indicatorCaps, "MainWindow", QT_TRANSLATE_NOOP("MainWindow", "CAP")},
    {TextId::indicatorNum, "MainWindow", QT_TRANSLATE_NOOP("MainWindow", "NUM")},
    {TextId::indicatorScroll, "MainWindow", QT_TRANSLATE_NOOP("MainWindow", "SCRL")},
    {TextId::capsLockName, "MainWindow", QT_TRANSLATE_NOOP("MainWindow", "Caps Lock")},
    {TextId::numLockName, "MainWindow", QT_TRANSLATE_NOOP("MainWindow", "Num Lock")},
    {TextId::scrollLockName, "MainWindow", QT_TRANSLATE_NOOP("MainWindow", "Scroll Lock")},
    {TextId::toolbarMore, "MainWindow", QT_TRANSLATE_NOOP("MainWindow", "More Buttons")},
    {TextId::statusMessage, "MainWindow", QT_TRANSLATE_NOOP("MainWindow", "Message")},
    {TextId::editText, "MainWindow", QT_TRANSLATE_NOOP("MainWindow", "Text")},

    {TextId::fileOpenTitle, "FileDialog", QT_TRANSLATE_NOOP("FileDialog", "File Open")},
    {TextId::fileSaveAsTitle, "FileDialog", QT_TRANSLATE_NOOP("FileDialog", "File Save As")},
    {TextId::noSuchFolder, "FileDialog", QT_TRANSLATE_NOOP("FileDialog", "%1\nThis folder does not exist. Choose a folder that exists.")},

    {TextId::findTitle, "FindReplace", QT_TRANSLATE_NOOP("FindReplace", "Find")},
    {TextId::replaceTitle, "FindReplace", QT_TRANSLATE_NOOP("FindReplace", "Replace")},
    {TextId::findWhat, "FindReplace", QT_TRANSLATE_NOOP("FindReplace", "Fi&nd what:")},
    {TextId::replaceWith, "FindReplace", QT_TRANSLATE_NOOP("FindReplace", "Re&place with:")},
    {TextId::matchCase, "FindReplace", QT_TRANSLATE_NOOP("FindReplace", "Match &case")},
    {TextId::direction, "FindReplace", QT_TRANSLATE_NOOP("FindReplace", "Direction")},
    {TextId::directionUp, "FindReplace", QT_TRANSLATE_NOOP("FindReplace", "&Up")},
    {TextId::directionDown, "FindReplace", QT_TRANSLATE_NOOP("FindReplace", "&Down")},
    {TextId::findNext, "FindReplace", QT_TRANSLATE_NOOP("FindReplace", "&Find Next")},
    {TextId::replaceOne, "FindReplace", QT_TRANSLATE_NOOP("FindReplace", "&Replace")},
    {TextId::replaceAll, "FindReplace", QT_TRANSLATE_NOOP("FindReplace", "Replace &All")},

    {TextId::printingTitle, "Printing", QT_TRANSLATE_NOOP("Printing", "Printing")},
    {TextId::printingProgress, "Printing", QT_TRANSLATE_NOOP("Printing", "Printing %1\non %2\nNow printing page %3 of %4")},
    {TextId::printFailed, "Printing", QT_TRANSLATE_NOOP("Printing", "The document could not be printed.")},
    {TextId::printUnavailable, "Printing", QT_TRANSLATE_NOOP("Printing", "Printing is not available: %1.")},
    {TextId::printPreviewTitle, "Printing", QT_TRANSLATE_NOOP("Printing", "Print Preview")},
    {TextId::printSetupTitle, "Printing", QT_TRANSLATE_NOOP("Printing", "Print Setup")},

    {TextId::recoveryCannotKeep, "Recovery", QT_TRANSLATE_NOOP("Recovery", "Unsaved changes cannot be kept for recovery: %1.")},
    {TextId::recoveryOffer, "Recovery", QT_TRANSLATE_NOOP("Recovery", "%1\nThis document has changes that were not saved when the editor last ended (%2). Recover them?")},
    {TextId::recoveryCannotOpen, "Recovery", QT_TRANSLATE_NOOP("Recovery", "A recovery copy of this document could not be opened; it is kept as %1.")},

    {TextId::qvnSeeHelp, "Qvn", QT_TRANSLATE_NOOP("Qvn", "(see qvn --help)")},
    {TextId::qvnNoCommand, "Qvn", QT_TRANSLATE_NOOP("Qvn", "no command given")},
    {TextId::qvnUnknownCommand, "Qvn", QT_TRANSLATE_NOOP("Qvn", "unknown command '%1'")},
    {TextId::qvnUnknownOption, "Qvn", QT_TRANSLATE_NOOP("Qvn", "unknown option '%1'")},
    {TextId::qvnNeedsValue, "Qvn", QT_TRANSLATE_NOOP("Qvn", "%1 needs a value")},
    {TextId::qvnTakesNoValue, "Qvn", QT_TRANSLATE_NOOP("Qvn", "%1 takes no value")},
    {TextId::qvnTakesNoOption, "Qvn", QT_TRANSLATE_NOOP("Qvn", "%1 takes no %2")},
    {TextId::qvnNeedsFile, "Qvn", QT_TRANSLATE_NOOP("Qvn", "%1 needs a FILE")},
    {TextId::qvnNeedsFileNotEmpty, "Qvn", QT_TRANSLATE_NOOP("Qvn", "%1 needs a FILE, not an empty name")},
    {TextId::qvnUnexpectedArgument, "Qvn", QT_TRANSLATE_NOOP("Qvn", "%1: unexpected argument '%2'")},
    {TextId::qvnHelpUnknownCommand, "Qvn", QT_TRANSLATE_NOOP("Qvn", "help: unknown command '%1'")},
    {TextId::qvnNeedsDescriptor, "Qvn", QT_TRANSLATE_NOOP("Qvn", "%1 needs a descriptor number, not '%2'")},
    {TextId::qvnNoSuchDescriptor, "Qvn", QT_TRANSLATE_NOOP("Qvn", "%1 %2: no such descriptor")},
    {TextId::qvnNeedsMinutes, "Qvn", QT_TRANSLATE_NOOP("Qvn", "%1 needs a number of minutes, not '%2'")},
    {TextId::qvnMoreThanAYear, "Qvn", QT_TRANSLATE_NOOP("Qvn", "%1 %2: more than a year")},
    {TextId::qvnUtf8OrBytes, "Qvn", QT_TRANSLATE_NOOP("Qvn", "%1: --utf8 and --bytes exclude each other")},
    {TextId::qvnPasswordFdNotZero, "Qvn", QT_TRANSLATE_NOOP("Qvn", "write reads the text from standard input, so --password-fd cannot be 0")},
    {TextId::qvnStandardInput, "Qvn", QT_TRANSLATE_NOOP("Qvn", "standard input")},
    {TextId::qvnStandardOutput, "Qvn", QT_TRANSLATE_NOOP("Qvn", "standard output")},
    {TextId::qvnStandardError, "Qvn", QT_TRANSLATE_NOOP("Qvn", "standard error")},
    {TextId::qvnWarning, "Qvn", QT_TRANSLATE_NOOP("Qvn", "warning: %1")},
    {TextId::qvnSaveCopyLeft, "Qvn", QT_TRANSLATE_NOOP("Qvn", "a save of this file did not finish, and it may hold part of the new text; its earlier content is in %1")},
    {TextId::qvnNothingWritten, "Qvn", QT_TRANSLATE_NOOP("Qvn", "%1; nothing was written")},
    {TextId::qvnReplacedUnfinished, "Qvn", QT_TRANSLATE_NOOP("Qvn", "%1; the file holds the new content, but the save did not finish")},
    {TextId::qvnSealedNeedsPassword, "Qvn", QT_TRANSLATE_NOOP("Qvn", "a sealed file needs a password; nothing was written")},
    {TextId::qvnSealNeedsPassword, "Qvn", QT_TRANSLATE_NOOP("Qvn", "a sealed file needs a password; give the file one with qvn passwd first; nothing was written")},
    {TextId::qvnUnsealLacksCharacter, "Qvn", QT_TRANSLATE_NOOP("Qvn", "line %1: Windows-1252 has no character %2, which a .qvn file cannot hold; nothing was written")},
    {TextId::qvnUnsealTooLong, "Qvn", QT_TRANSLATE_NOOP("Qvn", "the text is %1 bytes in Windows-1252, more than the %2 a .qvn file holds; nothing was written")},
    {TextId::qvnTextTooLong, "Qvn", QT_TRANSLATE_NOOP("Qvn", "the text has more than the %1 bytes a document holds; nothing was written")},
    {TextId::qvnSealedTextTooLong, "Qvn", QT_TRANSLATE_NOOP("Qvn", "the text has more than the %1 bytes a sealed document holds; nothing was written")},
    {TextId::qvnInputNotUtf8, "Qvn", QT_TRANSLATE_NOOP("Qvn", "standard input is not UTF-8 text; nothing was written")},
    {TextId::qvnLineNotUtf8, "Qvn", QT_TRANSLATE_NOOP("Qvn", "line %1: the input is not valid UTF-8; nothing was written")},
    {TextId::qvnLineLacksCharacter, "Qvn", QT_TRANSLATE_NOOP("Qvn", "line %1: Windows-1252 has no character %2; nothing was written")},
    {TextId::qvnNameNotText, "Qvn", QT_TRANSLATE_NOOP("Qvn", "the name is not valid text in this locale")},
    {TextId::qvnLacksCharacter, "Qvn", QT_TRANSLATE_NOOP("Qvn", "Windows-1252 has no character %1")},
    {TextId::qvnPasswordLacksCharacter, "Qvn", QT_TRANSLATE_NOOP("Qvn", "the password holds a character that Windows-1252 lacks")},
    {TextId::qvnPasswordIs, "Qvn", QT_TRANSLATE_NOOP("Qvn", "password: %1")},
    {TextId::qvnFileUserTooLong, "Qvn", QT_TRANSLATE_NOOP("Qvn", "the file's user name has more than %1 characters; give one with --user")},
    {TextId::qvnEnterPasswordFor, "Qvn", QT_TRANSLATE_NOOP("Qvn", "Enter password for %1")},
    {TextId::qvnNoTerminalForPassword, "Qvn", QT_TRANSLATE_NOOP("Qvn", "a password is needed and there is no terminal to ask for it; give it with %1 N")},
    {TextId::qvnNoTerminalForNewPassword, "Qvn", QT_TRANSLATE_NOOP("Qvn", "a new password is needed and there is no terminal to ask for it; give it with %1 N")},
    {TextId::qvnNoPasswordNothingWritten, "Qvn", QT_TRANSLATE_NOOP("Qvn", "no password given; nothing was written")},
    {TextId::typeTheText, "Qvn", QT_TRANSLATE_NOOP("Qvn", "Type the text; end it with Ctrl-D on a line of its own.")},
    {TextId::qvnNoPasswordNothingHeld, "Qvn", QT_TRANSLATE_NOOP("Qvn", "no password given; nothing is held")},
    {TextId::qvnNothingHeld, "Qvn", QT_TRANSLATE_NOOP("Qvn", "%1; nothing is held")},
    {TextId::qvnLimitsNotSet, "Qvn", QT_TRANSLATE_NOOP("Qvn", "the pair's time limits could not be set; nothing is held")},
    {TextId::qvnHowToLogOut, "Qvn", QT_TRANSLATE_NOOP("Qvn", "(end standard input or interrupt to log out)")},
    {TextId::qvnTimeRanOut, "Qvn", QT_TRANSLATE_NOOP("Qvn", "Logged out: the login's time ran out.")},
    {TextId::qvnSessionLocked, "Qvn", QT_TRANSLATE_NOOP("Qvn", "Logged out: the session was locked.")},
};
// clang-format on

static_assert(std::size(kTextTable) == static_cast<std::size_t>(TextId::count),
              "every text id has its row");
// The size check alone would pass if two rows changed places or one id stood twice while another
// was absent. This one compares every row with its position: with the rows of itemCut and itemCopy
// swapped, it fails at the index of itemCut. The lambda is called on the spot, so the loop runs in
// the compiler and costs nothing at run time.
static_assert(
    [] {
        // The id is cast to the unsigned type of the index. A row with TextId::none would become a
        // huge number and so match no position.
        for (std::size_t i = 0; i < std::size(kTextTable); ++i)
            if (static_cast<std::size_t>(kTextTable[i].id) != i)
                return false;
        return true;
    }(),
    "the rows are in the order of their ids");

// A text in a table of the program (a dialog template, the command table):
// a row of the text table, shown translated, or bytes of the program's code
// page shown as they are (a field's empty text, a test's own dialog), or
// nothing.
struct TextRef {
    // Neither constructor is explicit, so a table can write TextId::ok or "" directly in a text's
    // place.
    constexpr TextRef(TextId textId) : id(textId) {}
    // Keeps the pointer and copies nothing, so the bytes must live as long as the reference does.
    // String literals do.
    constexpr TextRef(const char* pszText) : pszBytes(pszText) {}
    // Empty means no text was given, which is not the same as a text of no characters. TextRef("")
    // has a pointer and returns false; TextRef(TextId::none) and a null pointer return true.
    constexpr bool IsEmpty() const { return id == TextId::none && !pszBytes; }
    // Each constructor sets one of these two fields and leaves the other at its default, so the
    // field that differs from its default tells which kind of text it is.
    TextId id = TextId::none;
    const char* pszBytes = nullptr;
};

// The row of `id` (not TextId::none).
constexpr const TextEntry& TextOf(TextId id) {
    // The index is not checked, so `id` must lie between 0 and count - 1. TextId::none would turn
    // into the largest std::size_t. In a constant expression the compiler rejects such an index;
    // at run time the read would fall outside the table. The reference stays valid for the whole
    // run.
    return kTextTable[static_cast<std::size_t>(id)];
}

// The system's own text of `id`, untranslated.
constexpr const char* SourceText(TextId id) {
    // Numbered places such as "%1" are still in the text. The pointer leads to a literal, so the
    // caller may keep it and must not free it.
    return TextOf(id).pszSource;
}

// The text of `id` as shown: translated by the hook the program installed
// (the editor's follows the user's locale), else the system's own text.
// UTF-8.
std::string Text(TextId id);

// Installs the translation used by Text; nullptr restores the source texts.
using TextTranslator = std::string (*)(TextId id);
// Applies from the next call of Text; strings already returned keep their language, so a window
// that is open has to fetch its texts again. The hook is a plain function pointer and can carry no
// state of its own. It must return a text for every id it is given, because Text uses its result
// without falling back to the source.
void SetTextTranslator(TextTranslator translator);

// `pattern` with each "%1" ... "%9" replaced by the argument of that
// number, in one pass: an argument's own "%2" stays as it is. A number
// without its argument stays too.
std::string FormatTextArgs(std::string_view pattern, std::initializer_list<std::string_view> args);

// Accepts anything a std::string_view can be made from, such as a std::string or a literal; a
// number has to be turned into text first, and a char pointer must not be null. The "%1 takes no
// value" pattern with "--utf8" gives "--utf8 takes no value".
template <typename... Args> std::string FormatText(std::string_view pattern, const Args&... args) {
    // The views borrow the arguments only until this call returns, and the result is a string of
    // its own. Temporaries are therefore fine, as in FormatText(Text(id), name). With no arguments
    // the list is empty and every "%1" stays.
    return FormatTextArgs(pattern, {std::string_view(args)...});
}
