/*
 * Lays out the search row, keeps its buttons in step with the text, pin and layout state, and
 * builds the actions menu. Changes pushed in through the setters update the widgets without a
 * callback, while changes made by the user first go through the same setters and are then
 * reported. That split keeps the owner from hearing its own updates back. Visibility is decided in
 * one place, which the setters for text, pin and layout call after a change.
 */
#include "Panel/Views/SearchBar.h"

#include "Model/NotificationNames.h"
#include "Panel/Views/ForegroundStyle.h"
#include "Panel/Views/PrimaryCursorTextField.h"
#include "Panel/Views/SearchBarMenu.h"
#include "Panel/Views/SymbolButton.h"
#include "Platform/Core/NotificationCenter.h"
#include "Platform/Shell/Symbols.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QMenu>

namespace {

// A menu icon in one colour, sharp on normal and double-density screens.
QIcon menuIcon(const QString& symbol, const QColor& color)
{
    QIcon icon;
    // QIcon picks the pixmap that fits the screen's pixel ratio, so both are stored under one
    // icon.
    for (qreal ratio : {1.0, 2.0})
        icon.addPixmap(Symbols::pixmap(symbol, 16, color, ratio));
    return icon;
}

// Regular and compact values of one length.
struct Metric {
    int regular;
    int compact;
    // The parameter hides the member of the same name, hence this->compact. For spacing, of(false)
    // gives 12 and of(true) gives 8.
    int of(bool compact) const { return compact ? this->compact : regular; }
};

constexpr Metric spacing{12, 8};
constexpr Metric sidePadding{16, 10};
constexpr Metric verticalPadding{12, 7};
constexpr Metric magnifierSize{24, 13};
constexpr Metric fieldFontSize{26, 14};
constexpr Metric clearButtonSize{20, 14};

} // namespace

SearchBar::SearchBar(Actions actions, QWidget* parent)
    : QWidget(parent)
    , actions_(std::move(actions))
{
    // Filling the two defaults here lets the menu call them without a check. The other callbacks
    // may stay empty and are tested before use.
    if (!actions_.onOpenSettings)
        actions_.onOpenSettings = postOpenSettingsRequest;
    if (!actions_.onQuit)
        actions_.onQuit = [] { QCoreApplication::quit(); };

    magnifier_ = new SymbolButton(QStringLiteral("magnifyingglass"), magnifierSize.regular, this);
    magnifier_->setDecorative(true);

    field_ = new PrimaryCursorTextField(this);
    field_->setPlaceholderText(QStringLiteral("Search"));
    field_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // textEdited fires for the user's edits but not for setText, so text pushed in by the owner is
    // not reported back.
    connect(field_, &QLineEdit::textEdited, this, &SearchBar::setTextFromBar);

    // The icon buttons say to a screen reader what they do.
    clearButton_ = new SymbolButton(QStringLiteral("xmark.circle.fill"), clearButtonSize.regular, this);
    clearButton_->setAccessibleName(QStringLiteral("Clear Search"));
    // Clearing from code emits no textEdited, so the button has to take the reporting path itself.
    connect(clearButton_, &QAbstractButton::clicked, this, [this] { setTextFromBar(QString()); });

    trailingCluster_ = new QWidget(this);
    auto* cluster = new QHBoxLayout(trailingCluster_);
    cluster->setContentsMargins(0, 0, 0, 0);
    cluster->setSpacing(2);
    pinIndicator_ = new SymbolButton(QStringLiteral("pin.fill"), 18, trailingCluster_);
    pinIndicator_->setFrameSide(28);
    pinIndicator_->setAccessibleName(QStringLiteral("Unpin"));
    pinIndicator_->setHoverChanged([this](bool hovering) {
        isPinHovering_ = hovering;
        pinIndicator_->setSymbol(hovering ? QStringLiteral("pin.slash.fill") : QStringLiteral("pin.fill"));
    });
    connect(pinIndicator_, &QAbstractButton::clicked, this, [this] {
        // The bar changes first, so it already shows the new state when the callback runs. If the
        // owner then pushes the same value back, setPinned returns early.
        setPinned(false);
        if (actions_.onPinnedChange)
            actions_.onPinnedChange(false);
    });
    menuButton_ = new SymbolButton(QStringLiteral("ellipsis.circle"), 20, trailingCluster_);
    menuButton_->setAccessibleName(QStringLiteral("Actions"));
    connect(menuButton_, &QAbstractButton::clicked, this, &SearchBar::openMenu);
    cluster->addWidget(pinIndicator_);
    cluster->addWidget(menuButton_);

    auto* row = new QHBoxLayout(this);
    row->addWidget(magnifier_, 0, Qt::AlignVCenter);
    row->addWidget(field_, 1, Qt::AlignVCenter);
    row->addWidget(clearButton_, 0, Qt::AlignVCenter);
    row->addWidget(trailingCluster_, 0, Qt::AlignVCenter);
    // Must follow the creation of the row, because applyLayoutMode reads it through layout().
    applyLayoutMode();
    refreshVisibility();
}

void SearchBar::setText(const QString& text)
{
    field_->setBoundText(text);
    refreshVisibility();
}

QString SearchBar::text() const
{
    return field_->text();
}

void SearchBar::setTextFromBar(const QString& text)
{
    // For typed text the field already holds the value and keeps its caret. The call is still
    // needed to show or hide the clear button.
    setText(text);
    if (actions_.onTextChange)
        actions_.onTextChange(text);
}

void SearchBar::setPinned(bool pinned)
{
    if (isPinned_ == pinned)
        return;
    isPinned_ = pinned;
    if (!pinned) {
        // The indicator is about to be hidden while the pointer may still be over it. Without the
        // reset it could come back with the slashed symbol at the next pinning.
        isPinHovering_ = false;
        pinIndicator_->setSymbol(QStringLiteral("pin.fill"));
    }
    refreshVisibility();
}

void SearchBar::setCompact(bool compact)
{
    if (compact_ == compact)
        return;
    compact_ = compact;
    applyLayoutMode();
    refreshVisibility();
}

void SearchBar::setOnClearColumn(std::function<void()> onClearColumn)
{
    // An open menu is not rebuilt. The change shows the next time the menu is built.
    onClearColumn_ = std::move(onClearColumn);
}

void SearchBar::setContentOpacity(double opacity)
{
    magnifier_->setOpacity(opacity);
    field_->setFadeOpacity(opacity);
    clearButton_->setOpacity(opacity);
}

void SearchBar::setPanelBackdrop(PanelBackdrop* backdrop)
{
    field_->setPanelBackdrop(backdrop);
}

void SearchBar::applyLayoutMode()
{
    // The cast relies on the constructor having installed a QHBoxLayout, so another kind of layout
    // there would break it.
    auto* row = static_cast<QHBoxLayout*>(layout());
    row->setSpacing(spacing.of(compact_));
    row->setContentsMargins(
        sidePadding.of(compact_), verticalPadding.of(compact_), sidePadding.of(compact_), verticalPadding.of(compact_));
    magnifier_->setPointSize(magnifierSize.of(compact_));
    clearButton_->setPointSize(clearButtonSize.of(compact_));
    // Starting from the field's present font changes the size and keeps the family and weight.
    QFont font = field_->font();
    font.setPixelSize(fieldFontSize.of(compact_));
    field_->setFontIfSizeDiffers(font);
}

void SearchBar::refreshVisibility()
{
    clearButton_->setVisible(!field_->text().isEmpty());
    trailingCluster_->setVisible(!compact_);
    // The indicator sits inside the trailing cluster, so the compact layout hides it even while
    // pinned. Back in the regular layout it reappears without further work.
    pinIndicator_->setVisible(isPinned_);
}

QMenu* SearchBar::buildMenu(QWidget* parent)
{
    using Action = SearchBarMenuItem::Action;
    auto* menu = new QMenu(parent);
    const QColor normal = ForegroundStyle::primary(palette());
    const QColor destructive(0xFF, 0x3B, 0x30);
    // The entries depend on the pinned state and on whether a column callback is set at this
    // moment, so the menu is built anew for each opening.
    for (const SearchBarMenuItem& item : searchBarMenuItems(isPinned_, bool(onClearColumn_))) {
        if (item.action == Action::divider) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(menuIcon(item.symbol, item.destructive ? destructive : normal), item.title);
        switch (item.action) {
        case Action::togglePin:
            connect(action, &QAction::triggered, this, [this] {
                // Read when the entry is chosen, not when the menu was built, so a change of the
                // pin in between is respected.
                const bool pinned = !isPinned_;
                setPinned(pinned);
                if (actions_.onPinnedChange)
                    actions_.onPinnedChange(pinned);
            });
            break;
        case Action::clearColumn:
            connect(action, &QAction::triggered, this, [this] {
                // Tested again because the callback may have been taken away while the menu was
                // open.
                if (onClearColumn_)
                    onClearColumn_();
            });
            break;
        case Action::clearHistory:
            connect(action, &QAction::triggered, this, [this] {
                if (actions_.onClearHistory)
                    actions_.onClearHistory();
            });
            break;
        case Action::openSettings:
            connect(action, &QAction::triggered, this, [this] { actions_.onOpenSettings(); });
            break;
        case Action::quit:
            connect(action, &QAction::triggered, this, [this] { actions_.onQuit(); });
            break;
        case Action::divider:
            // Dividers were already handled before the switch, so this case is not reached.
            break;
        }
    }
    return menu;
}

void SearchBar::openMenu()
{
    QMenu* menu = buildMenu(this);
    // popup() returns at once, so the menu cannot be deleted here. Without the attribute each
    // opening would leave a menu behind as a child of the bar until the bar itself goes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The point is the button's lower left corner in screen coordinates, so the menu opens just
    // beneath it.
    menu->popup(menuButton_->mapToGlobal(QPoint(0, menuButton_->height())));
}

void SearchBar::postOpenSettingsRequest()
{
    NotificationCenter::defaultCenter().post(NotificationName::openSettingsRequest);
}
