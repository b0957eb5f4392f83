#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

// The installed applications' XDG desktop files, indexed by what an X11
// window tells about itself (its WM_CLASS).
class DesktopEntries {
public:
    struct Entry {
        QString id; // desktop-file id: "org.keepassxc.KeePassXC" for org.keepassxc.KeePassXC.desktop
        QString name; // the localised Name
        QString icon; // the Icon key: a theme icon name or an absolute path
        bool listed = true; // false for NoDisplay or Hidden entries
    };

    // Reads the "applications" folders under the given data directories;
    // earlier folders win for the same id.
    explicit DesktopEntries(const QStringList& dataDirectories);
    // The index over $XDG_DATA_HOME and $XDG_DATA_DIRS, built on first use.
    static const DesktopEntries& system();

    // The entry for a window's WM_CLASS instance and class: one whose
    // StartupWMClass names either, else one whose id does, else one whose id
    // ends in ".<either>". Letter case does not matter.
    std::optional<Entry> entryForWindowClass(const QString& instance, const QString& windowClass) const;
    // The entry with this desktop-file id (letter case does not matter).
    std::optional<Entry> entry(const QString& id) const;
    // The entries meant to be shown in application lists, by name.
    QList<Entry> applications() const;
    // The entry of one desktop file, its id being the file's base name.
    static std::optional<Entry> readEntry(const QString& path);

private:
    void readFolder(const QString& folder, const QString& idPrefix);
    void readFile(const QString& path, const QString& id);
    std::optional<Entry> find(const QHash<QString, Entry>& index, const QString& instance, const QString& windowClass) const;

    QHash<QString, Entry> byStartupClass_;
    QHash<QString, Entry> byId_;
    QHash<QString, Entry> byLastIdComponent_;
};
