#pragma once

#include "Platform/Desktop/LoginItem.h"

#include <QString>

// The login item as an XDG autostart entry: the file
// $XDG_CONFIG_HOME/autostart/stovary.desktop, whose Exec line starts this
// program's binary. Present (and not hidden by the desktop) means enabled.
class XdgAutostartLoginItem final : public LoginItem {
public:
    // The standard entry file, starting the running binary.
    XdgAutostartLoginItem();
    XdgAutostartLoginItem(QString entryPath, QString executablePath);

    static QString defaultEntryPath();

    Status status() const override;
    bool registerItem(QString* error) override;
    bool unregisterItem(QString* error) override;

    const QString& entryPath() const { return entryPath_; }
    // The entry's text for executable.
    static QByteArray entryContents(const QString& executable);
    // executable quoted as the Desktop Entry Exec key requires.
    static QString quotedExec(const QString& executable);

private:
    bool executableExists() const;

    QString entryPath_;
    QString executablePath_;
};
