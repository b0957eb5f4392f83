/*
 * Lays out media, copy and footer once and refills the same widgets for each page. The footer
 * buttons step the model, or finish on the last page, and the model's indexChanged leads back to
 * showPage(), which sets media, texts, dots and buttons. For an animated change a picture of the
 * old copy is taken first; it fades out above the real widgets while these, already refilled,
 * slide in. placeCopy() keeps the vertical margins in members, because the running slide sets all
 * four margins on each frame.
 */
#include "Onboarding/OnboardingView.h"

#include "Look/SharedLook.h"
#include "Onboarding/OnboardingControls.h"
#include "Onboarding/OnboardingMediaView.h"
#include "Onboarding/OnboardingModel.h"
#include "Onboarding/OnboardingPage.h"
#include "Onboarding/OnboardingSetupRows.h"
#include "Onboarding/ShortcutSentence.h"

#include <QAccessible>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int windowWidth = 560;
constexpr int mediaHeight = 336;
constexpr int copyHeight = 224;
constexpr int footerHeight = 64;
constexpr int setupGap = 24;
constexpr int copyMargin = 20;
constexpr int copySlide = 12;

// The page text as rich text: emphasised runs in semibold primary colour,
// the rest in the secondary colour the label carries.
QString bodyHtml(const QString& body, const QPalette& palette)
{
    // The body label's palette is faded, so the strong colour comes from the palette passed in,
    // which showPage() takes from the view itself.
    const QString primary = palette.color(QPalette::WindowText).name();
    QString html;
    for (const BodyRun& run : parseBodyRuns(body)) {
        QString text = run.text.toHtmlEscaped();
        // Breaks go in after the escaping; the other way round, their markup would be escaped as
        // well and appear as text.
        text.replace(u'\n', QStringLiteral("<br>"));
        // Passing both values to one arg() call fills them in a single pass, so a percent sign
        // with a digit in the page text is not taken for a placeholder.
        html += run.strong ? QStringLiteral("<span style=\"font-weight:600; color:%1\">%2</span>").arg(primary, text) : text;
    }
    return html;
}

} // namespace

// Members are built in the order of their declaration, so deps_ is already filled when media_ and
// copyTransition_ read from it; the parameter has been moved from by then. The frames pointer must
// not be null.
OnboardingView::OnboardingView(OnboardingModel& model, Dependencies dependencies, QWidget* parent)
    : QWidget(parent)
    , model_(model)
    , deps_(std::move(dependencies))
    , media_(new OnboardingMediaView(model.posterCache, deps_.reduceMotion, *deps_.frames, this))
    , headline_(new QLabel(this))
    , body_(new QLabel(this))
    , copyTransition_(*deps_.frames)
{
    // 336 + 224 + 64 makes the view 624 high, and the controller fixes the window to the same
    // size.
    setFixedSize(windowWidth, mediaHeight + copyHeight + footerHeight);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    media_->setFixedSize(windowWidth, mediaHeight);
    column->addWidget(media_);
    column->addWidget(buildCopyArea());
    column->addWidget(buildFooter());
    connect(&model_, &OnboardingModel::indexChanged, this, [this] { showPage(true); });
    // The first fill has no old page to fade from, so it isn't animated. It must follow the build
    // calls, which create the widgets it fills.
    showPage(false);
}

OnboardingView::~OnboardingView() = default;

QWidget* OnboardingView::buildCopyArea()
{
    auto* area = new QWidget(this);
    area->setFixedSize(windowWidth, copyHeight);
    copyArea_ = area;
    auto* block = new QVBoxLayout(area);
    copyLayout_ = block;
    block->setContentsMargins(copyMargin, 0, copyMargin, 0);
    block->setSpacing(8);
    QFont headlineFont = headline_->font();
    headlineFont.setPixelSize(28);
    headlineFont.setBold(true);
    headlineFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.6);
    headline_->setFont(headlineFont);
    headline_->setAlignment(Qt::AlignCenter);
    // These 6 and the block's spacing of 8 put 14 between the headline and what follows it.
    headline_->setContentsMargins(0, 0, 0, 6);
    headline_->setAccessibleDescription(QStringLiteral("heading"));
    QFont bodyFont = body_->font();
    bodyFont.setPixelSize(14);
    body_->setFont(bodyFont);
    body_->setTextFormat(Qt::RichText);
    body_->setWordWrap(true);
    body_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QPalette secondary = body_->palette();
    QColor grey = secondary.color(QPalette::WindowText);
    grey.setAlphaF(0.65f);
    secondary.setColor(QPalette::WindowText, grey);
    body_->setPalette(secondary);
    // The text keeps its page width, centred in the full-width copy block.
    bodyBox_ = new QWidget(area);
    auto* bodyRow = new QHBoxLayout(bodyBox_);
    bodyRow->setContentsMargins(0, 0, 0, 0);
    bodyRow->addWidget(body_, 0, Qt::AlignHCenter | Qt::AlignTop);
    setup_ = buildSetupContent();
    // Only the page's own content takes room (a hidden widget takes none),
    // so a short text is centred in the area rather than sitting under the
    // headline with the setup page's height of blank below it.
    block->addStretch();
    block->addWidget(headline_);
    block->addWidget(bodyBox_);
    block->addWidget(setup_);
    // Kept as an item of its own instead of a plain stretch, because placeCopy() switches it
    // between expanding and fixed.
    copyBottom_ = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding);
    block->addItem(copyBottom_);
    return area;
}

QWidget* OnboardingView::buildSetupContent()
{
    auto* setup = new QWidget(this);
    auto* column = new QVBoxLayout(setup);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // Each part depends on what was passed in: no settings means no shortcut sentence and no login
    // row, no watch means no paste row. sentence_ then stays null, so its users check it.
    if (deps_.settings) {
        sentence_ = new ShortcutSentence(*deps_.settings, deps_.shortcuts, setup);
        column->addWidget(sentence_);
        // 24 - 16 = 8, and the column's spacing of 8 before and after this item brings the gap to
        // 24.
        column->addSpacing(setupGap - 16);
    }
    if (deps_.pasteWatch)
        column->addWidget(new AllowPastingRow(deps_.pasteWatch, setup), 0, Qt::AlignHCenter);
    if (deps_.settings)
        column->addWidget(new StartAtLoginRow(*deps_.settings, setup), 0, Qt::AlignHCenter);
    // The plate only limits its width, and the centred alignment would let each row shrink to its
    // own size hint. A fixed width makes the rows equally wide.
    for (QWidget* row : setup->findChildren<SetupRowPlate*>())
        row->setFixedWidth(440);
    return setup;
}

QWidget* OnboardingView::buildFooter()
{
    auto* footer = new QWidget(this);
    footer->setFixedSize(windowWidth, footerHeight);
    previous_ = new QuietTextButton(QStringLiteral("Previous"), footer);
    next_ = new AmberPillButton(QStringLiteral("Next"), false, footer);
    dots_ = new PageDots(*deps_.frames, OnboardingPage::count, model_.index(), footer);
    // The dots cover the whole footer and stay out of its row, so the changing width of the
    // buttons doesn't move them.
    dots_->setGeometry(0, 0, windowWidth, footerHeight);
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(20, 0, 20, 0);
    row->setSpacing(0);
    row->addWidget(previous_);
    row->addStretch();
    row->addWidget(next_);
    // Created after the buttons, the dots would lie on top of them; lowering them leaves the
    // buttons free to take clicks.
    dots_->lower();
    connect(previous_, &QAbstractButton::clicked, this, [this] { model_.stepBy(-1); });
    connect(next_, &QAbstractButton::clicked, this, &OnboardingView::forward);
    return footer;
}

// With six pages, indexes 0 to 4 step on and 5 finishes. The controller also calls this from the
// window's onReturn, so both ways share the same ending.
void OnboardingView::forward()
{
    if (model_.index() > OnboardingPage::count - 2) {
        if (deps_.onFinish)
            deps_.onFinish();
        return;
    }
    model_.stepBy(1);
}

// The order matters: the old copy must be captured before any label changes, and the model already
// holds the new index and direction. While the view isn't visible, an animated call changes
// everything at once.
void OnboardingView::showPage(bool animated)
{
    const OnboardingPage& page = OnboardingPage::all().at(model_.index());
    const bool reduceMotion = deps_.reduceMotion && deps_.reduceMotion();
    // The old copy stays as a picture that fades out where it is.
    if (animated && isVisible())
        startCopyTransition(reduceMotion);
    media_->setPage(page, animated && isVisible());
    media_->setAccessibleName(page.mediaDescription);
    headline_->setText(page.headline);
    // Chooses the content first, so the text or the setup rows are filled in with their margins
    // already in place.
    placeCopy(page.isSetup);
    body_->setText(bodyHtml(page.body, palette()));
    body_->setFixedWidth(page.bodyWidth);
    if (page.isSetup && sentence_)
        sentence_->refreshShortcut();
    dots_->setIndex(model_.index(), animated && isVisible());
    // The button is disabled as well as hidden, and previousShown() checks both.
    const bool first = model_.index() == 0;
    // Invisible on the first page, yet keeping its place in the row.
    previous_->setEnabled(!first);
    QSizePolicy keepPlace = previous_->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    previous_->setSizePolicy(keepPlace);
    previous_->setVisible(!first);
    next_->setText(model_.index() >= OnboardingPage::count - 1 ? QStringLiteral("Done") : QStringLiteral("Next"));
    next_->updateGeometry();
    // The constructor's fill skips this; showEvent() sends screen readers to the headline when the
    // view first appears.
    if (animated)
        focusHeadlineSoon();
}

void OnboardingView::placeCopy(bool isSetup)
{
    bodyBox_->setVisible(!isSetup);
    setup_->setVisible(isSetup);
    // The setup page's copy sits at the bottom of the area, setupGap above
    // the footer's buttons; the others are centred, 16 lower than plain
    // centring, level with the footer's button inset.
    const int inset = (footerHeight - 32) / 2;
    // With buttons taken as 32 high, the inset is (64 - 32) / 2 = 16. The setup page gets 24 - 16
    // = 8 of bottom padding, since the footer already leaves 16 above its buttons.
    copyTop_ = isSetup ? 0 : inset;
    copyBottomPadding_ = isSetup ? setupGap - inset : 0;
    // A fixed spacer of height 0 takes no room, so the stretch above the headline pushes the setup
    // copy down. An expanding one shares the free height with that stretch, which centres the
    // text.
    copyBottom_->changeSize(0, 0, QSizePolicy::Minimum, isSetup ? QSizePolicy::Fixed : QSizePolicy::Expanding);
    // The sides stay as a running slide has set them.
    const QMargins sides = copyLayout_->contentsMargins();
    copyLayout_->setContentsMargins(sides.left(), copyTop_, sides.right(), copyBottomPadding_);
    // Lays the copy out now instead of on a later event.
    copyLayout_->activate();
}

void OnboardingView::startCopyTransition(bool reduceMotion)
{
    // A page change during a running fade drops the old picture at once. The earlier callback
    // holds plain pointers to the effects that go away here, so it must not run again after this.
    delete copyGhost_;
    copyGhost_ = new QLabel(this);
    copyGhost_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // showPage() calls this before it refills the labels, so the picture still shows the old page.
    copyGhost_->setPixmap(copyArea_->grab());
    copyGhost_->setGeometry(copyArea_->geometry());
    auto* ghostOpacity = new QGraphicsOpacityEffect(copyGhost_);
    copyGhost_->setGraphicsEffect(ghostOpacity);
    copyGhost_->show();
    auto* copyOpacity = new QGraphicsOpacityEffect(copyArea_);
    // The area takes ownership of the effect and deletes the one it had before.
    copyArea_->setGraphicsEffect(copyOpacity);
    // The new copy comes in from the side it is stepped towards.
    const int slide = reduceMotion ? 0 : copySlide * model_.direction();
    copyTransition_.run(OnboardingMediaView::fadeDuration, [this, ghostOpacity, copyOpacity, slide](double progress) {
        ghostOpacity->setOpacity(1 - progress);
        copyOpacity->setOpacity(progress);
        // With a slide of 12 and progress 0.5 the offset is 6, so the side margins are 26 and 14:
        // the copy shifts right while its width stays 520. At progress 1 both are 20 again.
        const int offset = qRound(slide * (1 - progress));
        copyLayout_->setContentsMargins(copyMargin + offset, copyTop_, copyMargin - offset, copyBottomPadding_);
        if (progress < 1)
            return;
        // Removing the effect also deletes it, so copyOpacity must not be used below this line.
        copyArea_->setGraphicsEffect(nullptr);
        copyGhost_->deleteLater();
        // deleteLater() leaves the pointer set until the label is really deleted, so it is cleared
        // by hand.
        copyGhost_ = nullptr;
    });
}

void OnboardingView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    focusHeadlineSoon();
}

// The headline is the timer's context object, so a call still waiting when the view is destroyed
// is dropped.
void OnboardingView::focusHeadlineSoon()
{
    // On the next turn, once the new page is laid out: screen readers then
    // read the new headline even though the focus event names the same label.
    QTimer::singleShot(0, headline_, [this] {
        QAccessibleEvent focus(headline_, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
        emit headlineFocused();
    });
}

bool OnboardingView::isInTransition() const
{
    return copyTransition_.isRunning() || media_->isFading();
}

QWidget* OnboardingView::headline() const
{
    return headline_;
}

QString OnboardingView::headlineText() const
{
    return headline_->text();
}

QString OnboardingView::forwardTitle() const
{
    return next_->text();
}

// isHidden() tells whether the button itself was hidden, so the answer also holds before the
// window is shown, when isVisible() would be false.
bool OnboardingView::previousShown() const
{
    return !previous_->isHidden() && previous_->isEnabled();
}
