/*
 * Ties the form's controls to the settings in both directions: the slider and the menus write a
 * setting, and its change signal updates the control with signals blocked, so that the two cannot
 * loop. The sample is first drawn plain. refreshCodePreview() asks for colours once the tab is
 * visible and the theme or the light or dark look has changed, and the answer is drawn by
 * showSample(). Changes of font skip the highlighter and go through applySampleFont() alone.
 */
#include "Settings/AppearanceTab.h"

#include "Look/SharedLook.h"
#include "Model/AppSettings.h"
#include "Platform/Core/FutureContinuation.h"
#include "Platform/Highlighter/HighlightTheme.h"
#include "Platform/Highlighter/SyntaxHighlighter.h"
#include "Settings/SettingsBindings.h"
#include "Settings/SettingsServices.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QSlider>
#include <QStandardItemModel>
#include <QTextCursor>
#include <QTextEdit>

namespace {
constexpr int sampleRadius = 6;
const QString typeScript = QStringLiteral("typescript");
} // namespace

AppearanceTab::AppearanceTab(SettingsServices& services, QWidget* parent)
    : FormPage(parent)
    , services_(services)
    , settings_(*services.settings)
    , fontFamilies_(FontFamilyLists::load())
{
    addWindowSection();
    addCodeSection();
}

// Defined here, where SyntaxHighlighter is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
AppearanceTab::~AppearanceTab() = default;

QString AppearanceTab::previewKey(const QString& theme, bool dark)
{
    return theme + (dark ? QStringLiteral("-dark") : QStringLiteral("-light"));
}

void AppearanceTab::showEvent(QShowEvent* event)
{
    FormPage::showEvent(event);
    // The highlighter's engine starts only once the sample is on screen.
    refreshCodePreview();
}

// A switch between light and dark can arrive as a palette change with no setting changed. Events
// that leave the key as it was end early in refreshCodePreview().
void AppearanceTab::changeEvent(QEvent* event)
{
    FormPage::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        refreshCodePreview();
}

void AppearanceTab::addWindowSection()
{
    FormSection* window = addSection(QStringLiteral("App Window"));
    auto* sizeControl = new QWidget;
    auto* column = new QVBoxLayout(sizeControl);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setRange(10, 16);
    slider->setSingleStep(1);
    slider->setPageStep(1);
    slider->setTickInterval(1);
    slider->setMinimumWidth(200);
    // Set before the connection below, so that showing the stored size does not write it back. A
    // size of 12.5 shows as 13, and one outside the range shows as the nearer end, 10 or 16.
    slider->setValue(qRound(settings_.fontSize()));
    connect(slider, &QSlider::valueChanged, &settings_, [this](int size) { settings_.setFontSize(size); });
    connect(&settings_, &AppSettings::fontSizeChanged, slider, [this, slider] {
        // Without the blocker, a stored 12.5 shown as 13 would come back through valueChanged and
        // be stored as 13.
        const QSignalBlocker blocker(slider);
        slider->setValue(qRound(settings_.fontSize()));
    });
    column->addWidget(slider);
    auto* ends = new QHBoxLayout;
    ends->addWidget(captionLabel(QStringLiteral("Small")));
    ends->addStretch(1);
    ends->addWidget(captionLabel(QStringLiteral("Large")));
    column->addLayout(ends);
    window->addLabeledRow(QStringLiteral("Font size"), sizeControl);
    window->addRow(SettingsBindings::toggle(QStringLiteral("Liquid Glass"), settings_, &AppSettings::useLiquidGlass,
        &AppSettings::setUseLiquidGlass, &AppSettings::useLiquidGlassChanged));
}

void AppearanceTab::addCodeSection()
{
    FormSection* code = addSection(QStringLiteral("Code Preview"));
    auto* themes = new QComboBox;
    themes->addItems(AppSettings::codeThemeNames());
    const auto showTheme = [this, themes] {
        const QSignalBlocker blocker(themes);
        // A name that is not among the items leaves the menu's selection unchanged, as the menu is
        // not editable.
        themes->setCurrentText(settings_.codeTheme());
    };
    showTheme();
    // activated is emitted for the user's choices only, not when the code sets the current item.
    connect(themes, &QComboBox::activated, &settings_,
        [this, themes](int index) { settings_.setCodeTheme(themes->itemText(index)); });
    connect(&settings_, &AppSettings::codeThemeChanged, themes, showTheme);
    connect(&settings_, &AppSettings::codeThemeChanged, this, &AppearanceTab::refreshCodePreview);
    code->addLabeledRow(QStringLiteral("Code color theme"), themes);

    auto* fonts = new QComboBox;
    fonts->setMaximumWidth(220);
    fillFontMenu(fonts);
    connect(fonts, &QComboBox::activated, &settings_,
        [this, fonts](int index) { settings_.setCodeFontFamily(fonts->itemData(index).toString()); });
    // The menu is filled anew and not just reselected, because its options are made from the
    // stored family.
    connect(&settings_, &AppSettings::codeFontFamilyChanged, fonts, [this, fonts] { fillFontMenu(fonts); });
    code->addLabeledRow(QStringLiteral("Code font"), fonts);

    sample_ = new QTextEdit;
    sample_->setReadOnly(true);
    sample_->setFrameShape(QFrame::NoFrame);
    sample_->setLineWrapMode(QTextEdit::NoWrap);
    sample_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sample_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // applySampleFont() counts this margin twice in the fixed height, so the two numbers must
    // change together.
    sample_->document()->setDocumentMargin(8);
    sample_->setStyleSheet(QStringLiteral("QTextEdit { background: palette(base); border-radius: %1px; "
                                          "border: 1px solid rgba(128, 128, 128, 60); }")
                               .arg(sampleRadius));
    connect(&settings_, &AppSettings::codeFontFamilyChanged, this, &AppearanceTab::applySampleFont);
    connect(&settings_, &AppSettings::fontSizeChanged, this, &AppearanceTab::applySampleFont);
    // Gives the sample its text, font and height before any highlighting has been asked for; it
    // needs sample_ to be set.
    showSample(std::nullopt);
    code->addRow(sample_);
}

void AppearanceTab::fillFontMenu(QComboBox* menu)
{
    const QSignalBlocker blocker(menu);
    menu->clear();
    const QString stored = settings_.codeFontFamily();
    // A combo box uses a QStandardItemModel unless given another. The model is needed for the
    // headings, since addItem() would add them as rows that can be chosen.
    auto* model = qobject_cast<QStandardItemModel*>(menu->model());
    for (const FontFamilyLists::Option& option : fontFamilies_.codeFontOptions(stored)) {
        if (option.kind == FontFamilyLists::Option::Kind::heading) {
            auto* heading = new QStandardItem(option.title);
            // With no flags the heading cannot be chosen, but it still takes up an index in the
            // menu.
            heading->setFlags(Qt::NoItemFlags);
            QFont bold = heading->font();
            bold.setBold(true);
            heading->setFont(bold);
            model->appendRow(heading);
            continue;
        }
        menu->addItem(option.title, option.family);
        // The row just added is the last one, headings counted: after a heading and two fonts, the
        // second font has index 2.
        if (option.family == stored)
            menu->setCurrentIndex(menu->count() - 1);
    }
}

void AppearanceTab::refreshCodePreview()
{
    // While hidden, the key stays as it was, so several theme changes lead to a single request
    // when the tab is next shown.
    if (!sample_ || !isVisible())
        return;
    const QString key = previewKey(settings_.codeTheme(), isDark());
    if (key == previewKey_)
        return;
    // Recorded before the answer arrives, so that further events with the same key do not start a
    // second request.
    previewKey_ = key;
    const auto theme = HighlightTheme::named(settings_.codeTheme());
    if (!theme || !services_.makeHighlighter)
        return;
    // Made at the first request and kept for the later ones.
    if (!highlighter_)
        highlighter_ = services_.makeHighlighter();
    // A newer key wins: the answer for an older one is dropped.
    const quint64 generation = ++previewGeneration_;
    thenWhileAlive(highlighter_->highlight(codeSample, typeScript, theme->colors(isDark())), this,
        [this, generation](const std::optional<HighlightResult>& result) {
            // If one theme is asked for as generation 1 and another as 2 before the first answer,
            // the answer carrying 1 no longer matches and is ignored.
            if (generation != previewGeneration_)
                return;
            // Without a result the sample goes back to plain text, so the colours of the previous
            // theme do not stay.
            showSample(result ? std::optional(result->text) : std::nullopt);
        });
}

void AppearanceTab::showSample(const std::optional<AttributedText>& highlighted)
{
    sample_->clear();
    QTextCursor cursor(sample_->document());
    if (!highlighted) {
        cursor.insertText(codeSample);
    } else {
        const AttributedText& text = *highlighted;
        // The end of the text written so far. The runs must come in ascending order without
        // overlap. For ten characters and one run at 2 of length 3, the loop writes 0 to 1 plain
        // and 2 to 4 styled, and the call after it writes 5 to 9 plain.
        qsizetype at = 0;
        for (const TextRun& run : text.runs()) {
            // The empty format is passed on purpose: without it, the text would continue in the
            // format of the run before it.
            cursor.insertText(text.text().mid(at, run.start - at), QTextCharFormat());
            QTextCharFormat format;
            // An invalid colour means that the run sets none, and the text keeps the view's own.
            if (run.style.foreground.isValid())
                format.setForeground(run.style.foreground);
            if (run.style.background.isValid())
                format.setBackground(run.style.background);
            format.setFontWeight(run.style.bold ? QFont::Bold : QFont::Normal);
            format.setFontItalic(run.style.italic);
            cursor.insertText(text.text().mid(run.start, run.length), format);
            at = run.start + run.length;
        }
        cursor.insertText(text.text().mid(at), QTextCharFormat());
    }
    applySampleFont();
}

void AppearanceTab::applySampleFont()
{
    const QFont font = settings_.codeFont(settings_.fontSize());
    // The runs' formats set only colours, weight and slant, so family and size come from this
    // default, and a new font needs no new highlighting.
    sample_->document()->setDefaultFont(font);
    const int lines = 3;
    // Three lines as in codeSample, the document margin above and below, and 6 pixels more. With a
    // line spacing of 16 that makes 48 + 16 + 6 = 70.
    sample_->setFixedHeight(QFontMetrics(font).lineSpacing() * lines + 2 * 8 + 6);
}

bool AppearanceTab::isDark() const
{
    return SharedLook::appearanceOf(palette()) == SharedLook::Appearance::dark;
}
