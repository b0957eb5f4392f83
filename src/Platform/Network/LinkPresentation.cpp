/*
 * Supplies a metadata provider that ignores the timeout and completes each fetch with nothing,
 * calling done before startFetchingMetadata() returns, so callers must expect that.
 */
#include "Platform/Network/LinkPresentation.h"

namespace {

// No desktop service answers link-metadata requests on Linux.
class UnavailableLinkMetadataProvider final : public LinkMetadataProvider {
public:
    void setTimeout(std::chrono::milliseconds) override { }
    void startFetchingMetadata(const QUrl&, Completion done) override { done(std::nullopt); }
};

} // namespace

std::unique_ptr<LinkMetadataProvider> LinkMetadataProvider::makeSystemProvider()
{
    return std::make_unique<UnavailableLinkMetadataProvider>();
}
