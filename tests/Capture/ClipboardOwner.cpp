// A small clipboard owner for the capture tests and benchmarks: offers all its
// arguments ("mime-type=value" each) at once as targets of the CLIPBOARD
// selection, as a password manager offers its text together with its hint,
// and prints "ready" once it owns the clipboard. Each line read on standard
// input makes it take the clipboard again with the same offer (a new copy
// for the reader) and print "ready" again. It runs until it is ended.
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

namespace {

using Offer = QList<std::pair<QString, QByteArray>>;

bool takeClipboard(const Offer& offer)
{
    auto* mime = new QMimeData;
    for (const auto& [type, bytes] : offer)
        mime->setData(type, bytes);
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setMimeData(mime);
    if (!clipboard->ownsClipboard())
        return false;
    std::puts("ready");
    std::fflush(stdout);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    Offer offer;
    for (const QString& argument : app.arguments().mid(1)) {
        const qsizetype separator = argument.indexOf(QLatin1Char('='));
        if (separator <= 0) {
            std::fprintf(stderr, "usage: %s mime-type=value...\n", argv[0]);
            return 2;
        }
        offer.append({argument.left(separator), argument.mid(separator + 1).toUtf8()});
    }
    if (!takeClipboard(offer))
        return 1;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char line[256];
        if (::read(STDIN_FILENO, line, sizeof line) <= 0) {
            input.setEnabled(false); // input closed: keep the offer as it is
            return;
        }
        if (!takeClipboard(offer))
            QCoreApplication::exit(1);
    });
    return app.exec();
}
