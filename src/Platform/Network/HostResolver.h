#pragma once

#include <QHostAddress>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

class QObject;

// Turns a host name into its addresses. The HTTP client resolves every host
// itself so that it can vet the addresses before it connects; tests swap in
// a resolver with fixed answers.
class HostResolver {
public:
    using Completion = std::function<void(QList<QHostAddress> addresses)>;

    virtual ~HostResolver() = default;

    // Looks host up and calls done once, on context's thread; an empty list
    // means the lookup failed. Nothing is called once context is gone.
    virtual void lookup(const QString& host, QObject* context, Completion done) = 0;

    // The system's resolver (getaddrinfo through QHostInfo).
    static std::shared_ptr<HostResolver> system();
};
