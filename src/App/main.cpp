#include <QCoreApplication>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Stovary"));
    QCoreApplication::setApplicationVersion(QStringLiteral(STOVARY_VERSION));
    return 0;
}
