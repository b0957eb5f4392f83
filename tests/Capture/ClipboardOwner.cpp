// A small clipboard owner for the capture tests: offers all its arguments
// ("mime-type=value" each) at once as targets of the CLIPBOARD selection, as
// a password manager offers its text together with its hint, and prints
// "ready" once it owns the clipboard. It runs until it is ended.
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <cstdio>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    auto* offer = new QMimeData;
    for (const QString& argument : app.arguments().mid(1)) {
        const qsizetype separator = argument.indexOf(QLatin1Char('='));
        if (separator <= 0) {
            std::fprintf(stderr, "usage: %s mime-type=value...\n", argv[0]);
            return 2;
        }
        offer->setData(argument.left(separator), argument.mid(separator + 1).toUtf8());
    }
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setMimeData(offer);
    if (!clipboard->ownsClipboard())
        return 1;
    std::puts("ready");
    std::fflush(stdout);
    return app.exec();
}
