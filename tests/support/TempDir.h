#pragma once

#include <QString>
#include <QTemporaryDir>

// A fresh folder for one test, removed with the object.
class TempDir {
public:
    TempDir();
    const QString& path() const { return path_; }
    QString file(const QString& name) const { return path_ + QLatin1Char('/') + name; }

private:
    QTemporaryDir dir_;
    QString path_;
};
