/*
 * Builds a column's content or deletes it, according to the flag and the force switch. Both routes
 * end in refresh, which compares what should show with what exists, so calling it again without a
 * change does nothing.
 */
#include "Panel/Views/ColumnRealizeGate.h"

#include "Panel/State/Staging/ColumnRealizedFlag.h"

#include <QVBoxLayout>

ColumnRealizeGate::ColumnRealizeGate(
    ColumnRealizedFlag* flag, std::function<QWidget*()> makeContent, QWidget* parent, ReleaseContent releaseContent)
    : QWidget(parent)
    , flag_(flag)
    , makeContent_(std::move(makeContent))
    , releaseContent_(std::move(releaseContent))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Without a flag, only setForce can bring the content up.
    if (flag_)
        connect(flag_, &ColumnRealizedFlag::isRealizedChanged, this, &ColumnRealizeGate::refresh);
    refresh();
}

void ColumnRealizeGate::setForce(bool force)
{
    if (force_ == force)
        return;
    force_ = force;
    refresh();
}

void ColumnRealizeGate::refresh()
{
    const bool shows = force_ || (flag_ && flag_->isRealized());
    if (shows && !content_ && makeContent_) {
        content_ = makeContent_();
        if (content_) {
            // In place and shown at once: the column in front must not miss a frame.
            layout()->addWidget(content_);
            layout()->activate();
            content_->show();
        }
    } else if (!shows && content_) {
        if (releaseContent_)
            releaseContent_(content_);
        // Deleting the widget also clears the QPointer, so the next refresh that should show
        // content builds it anew.
        delete content_.data();
    }
}
