#pragma once

#include "Platform/Desktop/Pasteboard.h"

#include <QImage>
#include <QMimeData>

#include <functional>
#include <memory>
#include <vector>

// An in-memory general pasteboard; installs itself as Pasteboard::general()
// for its lifetime. Every write and every simulated copy raises the change
// count by one (and reports it when `reporting` is set).
class FakePasteboard final : public Pasteboard {
public:
    FakePasteboard();
    ~FakePasteboard() override;

    qint64 changeCount() const override { return changeCount_; }
    bool reportsChanges() const override { return reporting; }
    // Reports every change to the change observer, as the X11 pasteboard does.
    bool reporting = false;
    const QMimeData* contents() const override
    {
        ++contentsReads_;
        return mime_.get();
    }
    qint64 setContents(QMimeData* data) override;
    qint64 clearContents() override;
    // Another program's content is handed over at once, or never (silent).
    void fetch(ReadPurpose purpose, Fetched done) override;
    // The work runs on a thread of its own with the content as it was when
    // asked for; done follows on the caller's thread. At once, or, while
    // holdTransfers is set, when finishTransfers() is called: a transfer
    // still on its way meanwhile.
    void fetchInBackground(ReadPurpose purpose, Fetched work, std::function<void()> done) override;
    bool holdTransfers = false;
    void finishTransfers();
    int heldTransfers() const { return static_cast<int>(held_.size()); }

    // A program's request for the content we wrote, from its window.
    void request(std::uint64_t requestor) const { reportRequest(requestor); }
    // The content's owner does not answer (until new content comes): a
    // fetch gets nothing.
    bool silent = false;

    // A copy made by another application: new content, one change.
    void copy(const QList<std::pair<QString, QByteArray>>& data);
    void copyText(const QString& text);
    // A copy whose image is offered only as a decoded image object.
    void copyImageObject(const QImage& image);
    // A source writing data after it announced the copy: no change.
    void addLazily(const QString& type, const QByteArray& bytes);

    int clearCount() const { return clearCount_; }
    // How often the content was asked for (each time a round trip on X11).
    int contentsReads() const { return contentsReads_; }

private:
    struct Transfer {
        std::shared_ptr<const QMimeData> content;
        Fetched work;
        std::function<void()> done;
    };

    std::shared_ptr<QMimeData> mime_ = std::make_shared<QMimeData>();
    std::vector<Transfer> held_;
    qint64 changeCount_ = 0;
    int clearCount_ = 0;
    mutable int contentsReads_ = 0;
};
