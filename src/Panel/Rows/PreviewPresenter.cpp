/*
 * Keeps the process-wide presenter pointer. While it is null, current() hands out a presenter that
 * does nothing, so callers need no null test.
 */
#include "Panel/Rows/PreviewPresenter.h"

#include <QWidget>

namespace {

class NoPreviews final : public PreviewPresenter {
public:
    // Content is handed over here too, so it is deleted rather than leaked.
    void show(const QUuid&, QWidget* content, const QRectF&) override { delete content; }
    void hide(bool) override { }
    void scheduleHide() override { }
    std::optional<QUuid> currentItemId() const override { return std::nullopt; }
};

PreviewPresenter* installed = nullptr;

} // namespace

PreviewPresenter& PreviewPresenter::current()
{
    static NoPreviews none;
    return installed ? *installed : none;
}

void PreviewPresenter::install(PreviewPresenter* presenter)
{
    // The pointer is not owned; null brings back the empty presenter.
    installed = presenter;
}
