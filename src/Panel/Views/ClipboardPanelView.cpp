#include "Panel/Views/ClipboardPanelView.h"

#include "App/SharedLook.h"
#include "Model/AppSettings.h"
#include "Panel/State/ClipboardPanelViewState.h"
#include "Panel/State/HistoryColumnToggle.h"
#include "Panel/State/HistoryQuery.h"
#include "Panel/State/PanelController.h"
#include "Panel/State/PanelLayoutReactions.h"
#include "Panel/State/SearchFieldState.h"
#include "Panel/State/TabSelectionState.h"
#include "Panel/Views/ColumnItemListView.h"
#include "Panel/Views/TabStrip.h"
#include "Platform/Core/Clock.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

using namespace std::chrono_literals;

namespace {

constexpr int headerHeight = 56;
constexpr int shortestHeight = 300;
const QSet<QString> viewModeCategories{QStringLiteral("Files"), QStringLiteral("Media"), QStringLiteral("Colors")};

QLabel* placeholder(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setForegroundRole(QPalette::PlaceholderText);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->hide();
    return label;
}

AppSettings::ColumnViewMode viewModeOf(const QString& title)
{
    const AppSettings& settings = AppSettings::shared();
    if (title == QLatin1String("Files"))
        return settings.filesViewMode();
    if (title == QLatin1String("Media"))
        return settings.mediaViewMode();
    return settings.colorsViewMode();
}

void toggleViewMode(const QString& title)
{
    AppSettings& settings = AppSettings::shared();
    const auto flipped = viewModeOf(title) == AppSettings::ColumnViewMode::grid ? AppSettings::ColumnViewMode::list
                                                                                : AppSettings::ColumnViewMode::grid;
    if (title == QLatin1String("Files"))
        settings.setFilesViewMode(flipped);
    else if (title == QLatin1String("Media"))
        settings.setMediaViewMode(flipped);
    else
        settings.setColorsViewMode(flipped);
}

} // namespace

ClipboardPanelView::ClipboardPanelView(PanelController& controller, ModelContext& context, QWidget* parent)
    : QWidget(parent)
    , query_(new HistoryQuery(context, this))
    , state_(new ClipboardPanelViewState(controller, *query_, this))
    , reactions_(new PanelLayoutReactions(*state_, this))
    , historyToggle_(new HistoryColumnToggle(*state_, {}, HistoryColumnToggle::Timing::shared(), this))
    , tabStrip_(new TabStrip(this))
    , emptyState_(placeholder(tr("No Items") + QStringLiteral("\n") + tr("Copy something to start"), this))
    , noResults_(placeholder(tr("No Results"), this))
    , toast_(new QLabel(this))
{
    setMinimumHeight(shortestHeight);
    setAttribute(Qt::WA_TranslucentBackground);
    buildHeader();
    tabStrip_->hide();
    tabStrip_->onActivateTab = [this](const QString& title) { reactions_->selectTab(title); };
    tabStrip_->onToggleViewMode = [this] {
        if (const auto title = state_->queries().selectedTabTitle())
            toggleViewMode(*title);
        relayout();
    };
    toast_->hide();
    toast_->setAlignment(Qt::AlignCenter);
    toast_->setAttribute(Qt::WA_TransparentForMouseEvents);

    connect(state_, &ClipboardPanelViewState::categoriesChanged, this, &ClipboardPanelView::relayout);
    connect(state_, &ClipboardPanelViewState::modeFlagsChanged, this, &ClipboardPanelView::relayout);
    connect(historyToggle_, &HistoryColumnToggle::collapsedChanged, this, &ClipboardPanelView::relayout);
    connect(historyToggle_, &HistoryColumnToggle::toggleEnded, this, &ClipboardPanelView::relayout);
    connect(state_, &ClipboardPanelViewState::toastMessageChanged, this, &ClipboardPanelView::showToast);
    connect(&state_->tabSelection(), &TabSelectionState::selectedCategoryChanged, this, &ClipboardPanelView::relayout);
    connect(&state_->searchState(), &SearchFieldState::textChanged, this, [this] {
        // Coalesce the edits of one turn into one search.
        if (searchPending_)
            return;
        searchPending_ = true;
        QTimer::singleShot(0, this, &ClipboardPanelView::applySearch);
    });
    connect(&AppSettings::shared(), &AppSettings::detectCodeChanged, state_,
        &ClipboardPanelViewState::handleDetectCodeChange);
    for (auto changed : {&AppSettings::filesViewModeChanged, &AppSettings::mediaViewModeChanged,
             &AppSettings::colorsViewModeChanged})
        connect(&AppSettings::shared(), changed, this, &ClipboardPanelView::relayout);
    connect(&controller, &PanelController::inLiveResizeChanged, this, &ClipboardPanelView::relayout);
    connect(&controller, &PanelController::isLockedInTabModeChanged, this, &ClipboardPanelView::relayout);
    connect(&controller, &PanelController::isLockedInCompactChanged, this, &ClipboardPanelView::relayout);
}

ClipboardPanelView::~ClipboardPanelView() = default;

void ClipboardPanelView::setWindow(PanelViewWindow* window)
{
    state_->setWindow(window);
}

void ClipboardPanelView::buildHeader()
{
    header_ = new QWidget(this);
    auto* layout = new QVBoxLayout(header_);
    layout->setContentsMargins(18, 14, 18, 0);
    searchField_ = new QLineEdit(header_);
    searchField_->setPlaceholderText(tr("Search"));
    searchField_->setClearButtonEnabled(true);
    searchField_->setFrame(false);
    QFont font = searchField_->font();
    font.setPointSizeF(15);
    searchField_->setFont(font);
    searchField_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    layout->addWidget(searchField_);
    connect(searchField_, &QLineEdit::textEdited, &state_->searchState(), &SearchFieldState::setText);
    connect(&state_->searchState(), &SearchFieldState::textChanged, searchField_, [this](const QString& text) {
        if (searchField_->text() != text)
            searchField_->setText(text);
    });
}

void ClipboardPanelView::applySearch()
{
    searchPending_ = false;
    state_->setAppliedSearchText(state_->searchState().text());
    state_->setCachedCategories(state_->computeCategories());
}

void ClipboardPanelView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!shownOnce_) {
        shownOnce_ = true;
        state_->rebuildCategories();
    }
}

void ClipboardPanelView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void ClipboardPanelView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        relayout();
}

bool ClipboardPanelView::isDark() const
{
    return SharedLook::appearanceOf(palette()) == SharedLook::Appearance::dark;
}

QList<ColumnItemListView*> ClipboardPanelView::shownColumns() const
{
    QList<ColumnItemListView*> shown;
    for (ColumnItemListView* view : columnViews_) {
        if (!view->isHidden())
            shown << view;
    }
    std::sort(shown.begin(), shown.end(), [](auto* a, auto* b) { return a->x() < b->x(); });
    return shown;
}

QString ClipboardPanelView::toastText() const
{
    return toast_->isHidden() ? QString() : toast_->text();
}

void ClipboardPanelView::syncColumnViews()
{
    const CategoryEntries& visible = state_->cachedCategories().visible;
    QSet<QString> titles;
    for (const CategoryEntry& entry : visible) {
        titles.insert(entry.title);
        ColumnItemListView*& view = columnViews_[entry.title];
        if (!view)
            view = new ColumnItemListView(entry.title, this);
        view->setItems(entry.items);
    }
    for (auto it = columnViews_.begin(); it != columnViews_.end();) {
        if (titles.contains(it.key())) {
            ++it;
            continue;
        }
        delete it.value();
        it = columnViews_.erase(it);
    }
}

void ClipboardPanelView::relayout()
{
    const QRect bounds = rect();
    decision_ = reactions_->decide(bounds.width());
    reactions_->applyLayout(decision_);
    syncColumnViews();

    header_->setGeometry(0, 0, bounds.width(), headerHeight);
    QRect area = bounds.adjusted(0, headerHeight, 0, 0);
    const CategoryCache& categories = state_->cachedCategories();
    const bool empty = categories.all.empty();
    emptyState_->setVisible(empty);
    if (empty) {
        emptyState_->setGeometry(area);
        tabStrip_->hide();
        noResults_->hide();
        for (ColumnItemListView* view : columnViews_)
            view->hide();
        update();
        return;
    }
    const bool tabs = decision_.mode == PanelChrome::Mode::tabs;
    tabStrip_->setVisible(tabs && !categories.tabs.empty());
    if (!tabStrip_->isHidden())
        layOutTabs(area);
    layOutColumns(area);
    const bool singleColumn = decision_.mode != PanelChrome::Mode::columns;
    noResults_->setVisible(singleColumn && categories.tabs.empty());
    noResults_->setGeometry(area);
    noResults_->raise();
    update();
}

void ClipboardPanelView::layOutTabs(QRect& area)
{
    const CategoryCache& categories = state_->cachedCategories();
    const ColumnQueries queries = state_->queries();
    QStringList titles;
    for (const CategoryEntry& entry : categories.tabs)
        titles << entry.title;
    const auto selected = queries.selectedTabIndex();
    tabStrip_->setTabs(titles, selected, isDark());
    tabStrip_->setColumnWidth(decision_.columnWidth);
    const QString selectedTitle = selected ? titles.at(*selected) : QString();
    tabStrip_->setViewModeToggle(viewModeCategories.contains(selectedTitle),
        viewModeCategories.contains(selectedTitle) && viewModeOf(selectedTitle) == AppSettings::ColumnViewMode::grid);
    tabStrip_->setGeometry(area.left(), area.top(), area.width(), tabStrip_->height());
    area.setTop(area.top() + tabStrip_->height());
}

void ClipboardPanelView::layOutColumns(const QRect& area)
{
    const CategoryEntries& visible = state_->cachedCategories().visible;
    const PanelChrome::Mode mode = decision_.mode;
    const bool single = mode != PanelChrome::Mode::columns;
    const int active = state_->queries().activeColumnIndex(mode);
    const bool historyCollapsed = state_->controller().isHistoryCollapsed();
    double x = area.left();
    for (std::size_t i = 0; i < visible.size(); ++i) {
        ColumnItemListView* view = columnViews_.value(visible[i].title);
        const bool collapsedHistory =
            !single && i == 0 && historyCollapsed && visible[i].title == ColumnTitles::history;
        const bool shown = single ? static_cast<int>(i) == active : !collapsedHistory;
        view->setVisible(shown);
        if (!shown)
            continue;
        const double width = single ? area.width() : decision_.columnWidth;
        view->setGeometry(int(std::round(x)), area.top(), int(std::round(x + width)) - int(std::round(x)), area.height());
        view->setShowsDivider(!single && x > area.left());
        view->setShowsHeader(!single);
        if (!single)
            x += width;
    }
}

void ClipboardPanelView::showToast()
{
    const auto& message = state_->toastMessage();
    if (!message) {
        toast_->hide();
        return;
    }
    const bool wasShown = !toast_->isHidden();
    toast_->setText(*message);
    QFont font = toast_->font();
    font.setPointSizeF(12);
    font.setWeight(QFont::Medium);
    toast_->setFont(font);
    toast_->adjustSize();
    const QSize size = toast_->sizeHint() + QSize(24, 12);
    toast_->setGeometry((width() - size.width()) / 2, height() - 24 - size.height(), size.width(), size.height());
    toast_->show();
    toast_->raise();
    // The timer starts when the toast appears; a new text keeps it.
    if (!wasShown) {
        const QPointer<ClipboardPanelView> self(this);
        Clock::shared().scheduleOnce(2s, [self] {
            if (self)
                self->state_->setToastMessage(std::nullopt);
        });
    }
}

void ClipboardPanelView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double radius = LayoutModes::cornerRadius(decision_.mode == PanelChrome::Mode::compact);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), radius, radius);
    painter.fillPath(shape, palette().color(QPalette::Window));
    // The divider under the search bar.
    QColor line = palette().color(QPalette::WindowText);
    line.setAlphaF(0.15);
    const int inset = decision_.mode == PanelChrome::Mode::compact ? 6 : 18;
    painter.fillRect(QRectF(inset, headerHeight - 1, width() - 2 * inset, 1), line);
    if (!toast_->isHidden()) {
        QPainterPath pill;
        pill.addRoundedRect(QRectF(toast_->geometry()), 8, 8);
        QColor fill = palette().color(QPalette::WindowText);
        fill.setAlphaF(0.08);
        painter.fillPath(pill, fill);
    }
}
