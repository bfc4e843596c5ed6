// The editor's entry: the Qt application, the art, then the platform's
// start-up with the one application object.

#include "app/CQuorvaneApp.h"
#include "platform/file/StandardDescriptors.h"
#include "platform/window/CDialog.h"
#include "resources/QvResources.h"

#include <QApplication>

CQuorvaneApp theApp;

int main(int argc, char** argv) {
    // Before Qt or the program opens anything (a display connection, a file
    // being saved), which would otherwise take a closed standard descriptor.
    if (!OpenStandardDescriptors())
        return 1;
    // Qt sees only the program's name: the command line is the editor's own,
    // and no argument may turn into a Qt option (-style, -platform ...).
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication app(qtArgc, qtArgv);
    QApplication::setQuitOnLastWindowClosed(false);
    QvInitResources();
    // Every window without an icon of its own shows the program icon.
    QApplication::setWindowIcon(LoadIconResource(QStringLiteral("quorvane")));
    return AfxWinMain(argc, argv);
}
