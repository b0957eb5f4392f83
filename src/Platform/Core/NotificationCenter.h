#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>

// The application's notification bus: a name plus a user-info map. Posting
// is allowed from any thread; observers always run on the main thread, in
// the order they were added. An observer lives as long as its context object
// (or until removed by its token).
class NotificationCenter : public QObject {
    Q_OBJECT
public:
    using Observer = std::function<void(const QVariantMap& userInfo)>;
    using Token = quint64;

    static NotificationCenter& defaultCenter();

    void post(const QString& name, const QVariantMap& userInfo = {});
    Token addObserver(const QString& name, QObject* context, Observer observer);
    void removeObserver(Token token);

signals:
    // Emitted on the main thread for every delivered notification.
    void posted(const QString& name, const QVariantMap& userInfo);

private:
    void deliver(const QString& name, const QVariantMap& userInfo);

    struct Entry {
        Token token;
        QString name;
        QObject* context;
        Observer observer;
    };
    std::vector<Entry> observers_;
    Token nextToken_ = 1;
};
