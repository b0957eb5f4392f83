#pragma once

#include <QDialog>
#include <QStringList>

class QListWidget;

// Chooses applications to exclude: the installed ones from their desktop
// files (name and icon, the desktop-file id as identifier), and "Choose
// File…" for a desktop file or program that is not listed.
class ApplicationPicker : public QDialog {
    Q_OBJECT
public:
    explicit ApplicationPicker(QWidget* parent = nullptr);

    // The ids chosen; empty when cancelled.
    static QStringList pick(QWidget* parent);
    // The id a chosen file stands for: a desktop file's id, a program's file name.
    static QString identifierForFile(const QString& path);

    QStringList chosenIds() const;

private:
    void chooseFile();

    QListWidget* list_ = nullptr;
    QStringList chosenFiles_;
};
