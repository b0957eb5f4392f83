#pragma once

#include <QObject>
#include <QStringList>

// Records the names of the notifications delivered on the default centre
// while it lives.
class NotificationRecorder : public QObject {
public:
    NotificationRecorder();

    const QStringList& names() const { return names_; }
    int count(const QString& name) const { return static_cast<int>(names_.count(name)); }
    void clear() { names_.clear(); }

private:
    QStringList names_;
};
