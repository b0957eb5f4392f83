// A plain text window of another program for the end-to-end paste runs:
// whatever reaches its text field is written, whole, to the file given
// (a FIFO the test reads), one line per change.
#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("stovary-paste-target"));
    if (argc < 2)
        return 2;
    QFile out(QString::fromLocal8Bit(argv[1]));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return 3;
    QPlainTextEdit editor;
    editor.setWindowTitle(QStringLiteral("Paste target"));
    editor.resize(400, 200);
    QObject::connect(&editor, &QPlainTextEdit::textChanged, &editor,
        [&] { out.write(editor.toPlainText().toUtf8().replace('\n', ' ') + '\n'); });
    editor.show();
    return app.exec();
}
