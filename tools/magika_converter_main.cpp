// magika_converter <published model folder> <resource folder>
#include "MagikaConverter.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    // Both folders must be given, which with the program name makes three entries. A wrong call
    // exits with 2, a failed conversion with 1.
    if (args.size() != 3) {
        err << "usage: magika_converter <model folder> <output folder>\n";
        return 2;
    }
    QString error;
    if (!convertMagika(args[1], args[2], &error)) {
        err << "magika_converter: " << error << '\n';
        return 1;
    }
    return 0;
}
