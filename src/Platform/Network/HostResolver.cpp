/*
 * Wraps Qt's asynchronous host lookup as a resolver, turning any lookup error into an empty list;
 * one instance, built on first use, is shared by all callers of system().
 */
#include "Platform/Network/HostResolver.h"

#include <QHostInfo>

namespace {

class SystemHostResolver final : public HostResolver {
public:
    void lookup(const QString& host, QObject* context, Completion done) override
    {
        QHostInfo::lookupHost(host, context, [done = std::move(done)](const QHostInfo& info) {
            done(info.error() == QHostInfo::NoError ? info.addresses() : QList<QHostAddress>{});
        });
    }
};

} // namespace

std::shared_ptr<HostResolver> HostResolver::system()
{
    static const auto resolver = std::make_shared<SystemHostResolver>();
    return resolver;
}
