#pragma once

#include <QPointF>
#include <QSizeF>
#include <QString>

#include <optional>

class UserDefaults;

// The panel's remembered size, its top-left corner per screen and its two
// layout locks, in the user defaults. Sizes and points are stored as text,
// "{width, height}" and "{x, y}".
class PanelFrameMemory {
public:
    static inline const QString sizeKey = QStringLiteral("ClipboardPanelSize");
    static inline const QString positionsKey = QStringLiteral("ClipboardPanelPositions");
    static inline const QString tabModeLockKey = QStringLiteral("ClipboardPanelTabModeLock");
    static inline const QString compactLockKey = QStringLiteral("ClipboardPanelCompactLock");
    static inline const QString formerCompactLockKey = QStringLiteral("ClipboardPanelCondensedLock");

    explicit PanelFrameMemory(UserDefaults& defaults)
        : defaults_(defaults)
    {
    }

    // nullopt when missing, empty, unreadable or not positive in both dimensions.
    std::optional<QSizeF> savedSize() const;
    void saveSize(QSizeF size);
    // nullopt when missing or empty, or when the positions hold a value that is no text.
    std::optional<QPointF> savedTopLeft(const QString& screenKey) const;
    // Keeps the other screens' corners; starts afresh when they are unreadable.
    void saveTopLeft(const QString& screenKey, QPointF topLeft);

    bool tabModeLock() const;
    bool compactLock() const;
    void setTabModeLock(bool locked);
    void setCompactLock(bool locked);
    // Moves a compact lock stored under its former name, once.
    void migrateCompactLock();

    static QString sizeText(QSizeF size);
    static QString pointText(QPointF point);
    static std::optional<QSizeF> sizeFromText(const QString& text);
    static std::optional<QPointF> pointFromText(const QString& text);

private:
    UserDefaults& defaults_;
};
