// A frame with the editor's status bar and a field to type into, as another
// Wayland client: prints the lock-key panes, one line "CAP=TEXT NUM=TEXT
// SCRL=TEXT" (TEXT empty where a pane shows nothing), once the window is
// made and again each time the lock keys' states change (the first key
// makes them known). Runs until it is killed.

#include "platform/window/AfxRes.h"
#include "platform/window/CFrameWnd.h"
#include "platform/window/CStatusBar.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    CFrameWnd frame;
    frame.setWindowTitle(QStringLiteral("Lock keys"));
    frame.setCentralWidget(new QLineEdit);
    auto* pBar = new CStatusBar; // the frame's from Create on
    pBar->Create(&frame, AFX_IDW_STATUS_BAR);
    pBar->SetIndicators({ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL});

    const auto print = [pBar] {
        const QString line = QStringLiteral("CAP=%1 NUM=%2 SCRL=%3")
                                 .arg(pBar->GetPane(ID_INDICATOR_CAPS)->text(),
                                      pBar->GetPane(ID_INDICATOR_NUM)->text(),
                                      pBar->GetPane(ID_INDICATOR_SCRL)->text());
        std::printf("%s\n", line.toUtf8().constData());
        std::fflush(stdout);
    };
    // After the bar's own handler, which was connected first.
    QObject::connect(pBar->GetLockKeys(), &CLockKeyWatch::Changed, &app, print);
    print();

    frame.show();
    return QApplication::exec();
}
