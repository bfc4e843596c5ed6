// The floor a Qt editor can reach: a QMainWindow with a QPlainTextEdit, a menu
// bar with the usual menus, a toolbar and a status bar, showing the plain text
// file named on the command line. It does no more than a Qt Widgets program
// must to show a file in an editing window, so start-up times and memory of
// real editors are measured against it. Options before the file:
// --scroll-bars turns both scroll bars always on, as the editor's view has
// them; --utf8 reads the file as UTF-8 (else every byte is one character).
#include <QAction>
#include <QApplication>
#include <QColor>
#include <QFile>
#include <QMainWindow>
#include <QMenuBar>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QToolBar>

namespace {

// A 16 x 15 toolbar image drawn in memory, as an editor's own compiled-in
// art would be: the floor must not pay for icon-theme look-ups.
QIcon ToolbarImage(int nIndex) {
    QPixmap pixmap(16, 15);
    pixmap.fill(QColor::fromHsv((nIndex * 40) % 360, 160, 200));
    return QIcon(pixmap);
}

// Adds a menu with the given entries; those marked go on the toolbar too, as
// an editor's New, Open, Save, Cut, Copy, Paste, Print and About do.
void AddMenu(QMainWindow& wnd, QToolBar& bar, const char* title,
             std::initializer_list<std::pair<const char*, bool>> items) {
    QMenu* menu = wnd.menuBar()->addMenu(QString::fromLatin1(title));
    for (const auto& [text, bOnToolbar] : items) {
        if (!bOnToolbar) {
            menu->addAction(QString::fromLatin1(text));
            continue;
        }
        QAction* act = menu->addAction(ToolbarImage(static_cast<int>(bar.actions().size())),
                                       QString::fromLatin1(text));
        bar.addAction(act);
    }
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QMainWindow wnd;
    wnd.setWindowTitle(QStringLiteral("Bare Qt window"));

    // The editor's text field: no wrapping, at the editor's first size.
    auto* edit = new QPlainTextEdit(&wnd);
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    wnd.setCentralWidget(edit);
    QToolBar* bar = wnd.addToolBar(QStringLiteral("Main"));
    AddMenu(wnd, *bar, "&File",
            {{"&New", true},
             {"&Open...", true},
             {"&Save", true},
             {"Save &As...", false},
             {"&Print...", true},
             {"E&xit", false}});
    AddMenu(wnd, *bar, "&Edit",
            {{"&Undo", false},
             {"Cu&t", true},
             {"&Copy", true},
             {"&Paste", true},
             {"&Find...", false},
             {"&Replace...", false}});
    AddMenu(wnd, *bar, "&View", {{"&Toolbar", false}, {"&Status Bar", false}});
    AddMenu(wnd, *bar, "&Help", {{"&About...", true}});
    wnd.statusBar()->showMessage(QStringLiteral("Ready"));

    QStringList args = QApplication::arguments();
    bool bUtf8 = false;
    while (args.size() > 1 && args.at(1).startsWith(QLatin1String("--"))) {
        if (args.at(1) == QLatin1String("--scroll-bars")) {
            edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        } else if (args.at(1) == QLatin1String("--utf8")) {
            bUtf8 = true;
        }
        args.removeAt(1);
    }
    if (args.size() > 1) {
        QFile file(args.at(1));
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = file.readAll();
            edit->setPlainText(bUtf8 ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes));
        }
        wnd.setWindowTitle(args.at(1));
    }
    wnd.resize(640, 480);
    wnd.show();
    return app.exec();
}
