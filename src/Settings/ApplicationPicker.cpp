/*
 * Lists the system's desktop entries and turns the user's choice into ids. Two ways lead to
 * acceptance: rows confirmed by Exclude or a double click, and files chosen in the file dialog,
 * which are kept in chosenFiles_ and close the picker at once. chosenIds() joins both, and pick()
 * reads it after exec() returns, while the dialog still exists.
 */
#include "Settings/ApplicationPicker.h"

#include "Platform/Desktop/Linux/DesktopEntries.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int idRole = Qt::UserRole;
} // namespace

ApplicationPicker::ApplicationPicker(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Exclude Applications"));
    resize(380, 460);
    auto* column = new QVBoxLayout(this);
    list_ = new QListWidget(this);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setIconSize(QSize(18, 18));
    for (const DesktopEntries::Entry& entry : DesktopEntries::system().applications()) {
        auto* item = new QListWidgetItem(
            QIcon::fromTheme(entry.icon, QIcon::fromTheme(QStringLiteral("application-x-executable"))), entry.name, list_);
        item->setData(idRole, entry.id);
        item->setToolTip(entry.id);
    }
    column->addWidget(list_);
    auto* buttons = new QDialogButtonBox(this);
    // A button with ActionRole does not close the dialog by itself, so the picker stays open when
    // the file dialog is cancelled.
    QPushButton* file = buttons->addButton(QStringLiteral("Choose File…"), QDialogButtonBox::ActionRole);
    QPushButton* exclude = buttons->addButton(QStringLiteral("Exclude"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    exclude->setDefault(true);
    connect(file, &QPushButton::clicked, this, &ApplicationPicker::chooseFile);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(list_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    column->addWidget(buttons);
}

QStringList ApplicationPicker::pick(QWidget* parent)
{
    ApplicationPicker picker(parent);
    if (picker.exec() != QDialog::Accepted)
        return {};
    return picker.chosenIds();
}

QString ApplicationPicker::identifierForFile(const QString& path)
{
    if (const auto entry = DesktopEntries::readEntry(path))
        return entry->id;
    // What cannot be read as a desktop entry is identified by its last path part: /usr/bin/foo
    // gives foo.
    return QFileInfo(path).fileName();
}

QStringList ApplicationPicker::chosenIds() const
{
    QStringList ids;
    for (const QListWidgetItem* item : list_->selectedItems())
        ids << item->data(idRole).toString();
    // Rows still selected when files are chosen count as well, so an id can occur twice in the
    // result.
    for (const QString& path : chosenFiles_)
        ids << identifierForFile(path);
    return ids;
}

void ApplicationPicker::chooseFile()
{
    const QStringList files = QFileDialog::getOpenFileNames(this, QStringLiteral("Choose Applications"),
        QStringLiteral("/usr/share/applications"), QStringLiteral("Applications (*.desktop);;All files (*)"));
    if (files.isEmpty())
        return;
    chosenFiles_ << files;
    accept();
}
