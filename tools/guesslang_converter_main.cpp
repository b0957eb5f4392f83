// guesslang_converter <package model folder> <output guesslang.bin>
#include "GuesslangConverter.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    // The first entry is the program's own name, so two arguments make three. Exit code 2 marks
    // wrong usage, 1 a failed conversion with its reason on stderr.
    if (args.size() != 3) {
        err << "usage: guesslang_converter <model folder> <output file>\n";
        return 2;
    }
    QString error;
    if (!convertGuesslang(args[1], args[2], &error)) {
        err << "guesslang_converter: " << error << '\n';
        return 1;
    }
    return 0;
}
