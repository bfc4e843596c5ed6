// The editor's entry: the Qt application, the art, then the platform's
// start-up with the one application object.

#include "app/CQuorvaneApp.h"
#include "app/CommandLineAnswers.h"
#include "platform/file/ProcessHardening.h"
#include "platform/file/StandardDescriptors.h"
#include "platform/window/AfxText.h"
#include "platform/window/CAppIdentity.h"
#include "resources/QvResources.h"
#include "ui/QuorvaneIdentity.h"

#include <QApplication>

CQuorvaneApp theApp;

int main(int argc, char** argv) {
    // Before Qt or the program opens anything (a display connection, a file
    // being saved), which would otherwise take a closed standard descriptor.
    if (!OpenStandardDescriptors())
        return 1;
    // Passwords and deciphered text live in this process in every mode: a
    // crash writes no core of them, and other processes cannot read them.
    HardenProcess();
    // --help, --version and a missing display are answered before Qt, which
    // would take the option for a file name or abort without a display.
    if (const auto answered = AnswerBeforeTheWindow(argc, argv))
        return *answered;
    // Qt sees only the program's name: the command line is the editor's own,
    // and no argument may turn into a Qt option (-style, -platform ...).
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication app(qtArgc, qtArgv);
    QApplication::setQuitOnLastWindowClosed(false);
    QvInitResources();
    // Qt's texts and the program's in the user's language: the identity
    // names the program's translations (the application object sets it
    // again when it is made).
    AfxSetAppIdentity(QuorvaneIdentity());
    AfxInstallTranslations();
    // Every window without an icon of its own, the main frame too, shows the
    // program icon: the sizes title bars, task bars and window lists draw,
    // all sent with the first window, from pixels compiled in (no PNG is
    // decoded at start). The larger renders are left to the icon theme's
    // files the program installs (the desktop entry names them) and to the
    // dialogs that draw them.
    QApplication::setWindowIcon(QvProgramWindowIcon());
    return AfxWinMain(argc, argv);
}
