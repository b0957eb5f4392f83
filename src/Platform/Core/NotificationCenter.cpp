/*
 * Delivers named notifications to observers kept in a vector in the order they were added. A post
 * on the center's own thread runs them before it returns; one from another thread is queued with
 * copies of its name and map. The posted signal follows once the observers have run.
 */
#include "Platform/Core/NotificationCenter.h"

#include <QCoreApplication>
#include <QThread>

NotificationCenter& NotificationCenter::defaultCenter()
{
    static NotificationCenter* center = [] {
        auto* c = new NotificationCenter;
        if (auto* app = QCoreApplication::instance())
            c->moveToThread(app->thread());
        return c;
    }();
    return *center;
}

void NotificationCenter::post(const QString& name, const QVariantMap& userInfo)
{
    if (QThread::currentThread() == thread()) {
        deliver(name, userInfo);
        return;
    }
    QMetaObject::invokeMethod(
        this, [this, name, userInfo] { deliver(name, userInfo); }, Qt::QueuedConnection);
}

NotificationCenter::Token NotificationCenter::addObserver(const QString& name, QObject* context, Observer observer)
{
    const Token token = nextToken_++;
    observers_.push_back({token, name, context, std::move(observer)});
    // Ties the entry to its context's life; without a context it stays until removed by token.
    if (context)
        connect(context, &QObject::destroyed, this, [this, token] { removeObserver(token); });
    return token;
}

void NotificationCenter::removeObserver(Token token)
{
    std::erase_if(observers_, [token](const Entry& e) { return e.token == token; });
}

void NotificationCenter::deliver(const QString& name, const QVariantMap& userInfo)
{
    // Copy first: an observer may add or remove observers while it runs.
    std::vector<Token> matching;
    for (const Entry& e : observers_)
        if (e.name == name)
            matching.push_back(e.token);
    for (Token token : matching) {
        auto it = std::find_if(observers_.begin(), observers_.end(), [token](const Entry& e) { return e.token == token; });
        // An observer removed by an earlier one in this delivery is skipped.
        if (it == observers_.end())
            continue;
        // A copy, because the call may erase this entry or make the vector move its elements.
        Observer observer = it->observer;
        observer(userInfo);
    }
    emit posted(name, userInfo);
}
