// Another program on the same X display, as a clipboard manager or the next
// application to paste would see the clipboard.
//   clipboard_probe show        prints "format=NAME" for each format offered,
//                               "hint=VALUE" for the password-manager hint
//                               and "text=TEXT" when there is text
//   clipboard_probe hold TEXT   puts TEXT on the clipboard, prints "held",
//                               and keeps serving it until standard input
//                               closes

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QSocketNotifier>
#include <QString>

#include <cstdio>
#include <cstring>
#include <unistd.h>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QClipboard* pClipboard = QGuiApplication::clipboard();
    if (argc == 2 && std::strcmp(argv[1], "show") == 0) {
        const QMimeData* pData = pClipboard->mimeData();
        if (!pData)
            return 0;
        for (const QString& format : pData->formats())
            std::printf("format=%s\n", format.toUtf8().constData());
        const QString hint = QStringLiteral("x-kde-passwordManagerHint");
        if (pData->hasFormat(hint))
            std::printf("hint=%s\n", pData->data(hint).constData());
        if (pData->hasText())
            std::printf("text=%s\n", pData->text().toUtf8().constData());
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "hold") == 0) {
        pClipboard->setText(QString::fromUtf8(argv[2]));
        std::printf("held\n");
        std::fflush(stdout);
        QSocketNotifier stdinClosed(STDIN_FILENO, QSocketNotifier::Read);
        QObject::connect(&stdinClosed, &QSocketNotifier::activated, [&] {
            char buf[64];
            if (::read(STDIN_FILENO, buf, sizeof buf) <= 0)
                QGuiApplication::quit();
        });
        return QGuiApplication::exec();
    }
    std::fprintf(stderr, "usage: clipboard_probe show | hold TEXT\n");
    return 2;
}
