#pragma once

#include <QObject>
#include <QString>

// The text of the panel's search field; notifies only on a real change, so
// only the views that read the text re-evaluate while the user types.
class SearchFieldState : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)

public:
    explicit SearchFieldState(QString initialText = {}, QObject* parent = nullptr);

    const QString& text() const { return text_; }
    void setText(const QString& value);

signals:
    void textChanged(const QString& text);

private:
    QString text_;
};
