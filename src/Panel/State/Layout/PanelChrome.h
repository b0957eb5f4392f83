#pragma once

#include <QObject>
#include <QSet>
#include <QString>

// What the column headers need of the panel as a whole: which categories
// offer their Clear action. Notifies only on a real change.
class PanelChrome : public QObject {
    Q_OBJECT
    Q_PROPERTY(QSet<QString> clearableCategories READ clearableCategories WRITE setClearableCategories NOTIFY
            clearableCategoriesChanged)

public:
    // The panel's layout, as the headers, dividers and tints see it.
    enum class Mode { compact, tabs, columns };
    Q_ENUM(Mode)

    explicit PanelChrome(QObject* parent = nullptr);

    const QSet<QString>& clearableCategories() const { return clearableCategories_; }
    void setClearableCategories(const QSet<QString>& value);

signals:
    void clearableCategoriesChanged();

private:
    QSet<QString> clearableCategories_;
};
