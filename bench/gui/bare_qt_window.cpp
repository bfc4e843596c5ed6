// The floor a Qt editor can reach: a QMainWindow with a QPlainTextEdit, a menu
// bar with the usual menus, a toolbar and a status bar, showing the plain text
// file named on the command line. It does no more than a Qt Widgets program
// must to show a file in an editing window, so start-up times and memory of
// real editors are measured against it.
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

namespace {

// Adds a menu with the given entries; the ones with a standard icon also go
// on the toolbar, as an editor's New, Open, Save, Cut, Copy and Paste do.
void AddMenu(QMainWindow& wnd, QToolBar& bar, const char* title,
             std::initializer_list<std::pair<const char*, QStyle::StandardPixmap>> items) {
    QMenu* menu = wnd.menuBar()->addMenu(QString::fromLatin1(title));
    for (const auto& [text, icon] : items) {
        if (icon == QStyle::SP_CustomBase) {
            menu->addAction(QString::fromLatin1(text));
            continue;
        }
        QAction* act = menu->addAction(wnd.style()->standardIcon(icon), QString::fromLatin1(text));
        bar.addAction(act);
    }
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QMainWindow wnd;
    wnd.setWindowTitle(QStringLiteral("Bare Qt window"));

    auto* edit = new QPlainTextEdit(&wnd);
    wnd.setCentralWidget(edit);
    QToolBar* bar = wnd.addToolBar(QStringLiteral("Main"));
    const auto none = QStyle::SP_CustomBase;
    AddMenu(wnd, *bar, "&File",
            {{"&New", QStyle::SP_FileIcon}, {"&Open...", QStyle::SP_DialogOpenButton},
             {"&Save", QStyle::SP_DialogSaveButton}, {"Save &As...", none},
             {"&Print...", none}, {"E&xit", none}});
    AddMenu(wnd, *bar, "&Edit",
            {{"&Undo", QStyle::SP_ArrowBack}, {"Cu&t", none}, {"&Copy", none},
             {"&Paste", none}, {"&Find...", none}, {"&Replace...", none}});
    AddMenu(wnd, *bar, "&View", {{"&Toolbar", none}, {"&Status Bar", none}});
    AddMenu(wnd, *bar, "&Help", {{"&About...", QStyle::SP_MessageBoxInformation}});
    wnd.statusBar()->showMessage(QStringLiteral("Ready"));

    const QStringList args = QApplication::arguments();
    if (args.size() > 1) {
        QFile file(args.at(1));
        if (file.open(QIODevice::ReadOnly))
            edit->setPlainText(QString::fromLatin1(file.readAll()));
        wnd.setWindowTitle(args.at(1));
    }
    wnd.show();
    return app.exec();
}
