#pragma once

#include <QObject>
#include <QString>

#include <functional>

class SearchFieldState;

// Reports each change of the panel's search text with the text before and
// after it; never the text the state holds when the observer is made. The
// panel view passes the new text on to its SearchTextChangeHandler.
class SearchTextObserver : public QObject {
    Q_OBJECT
public:
    using OnChange = std::function<void(const QString& oldText, const QString& newText)>;

    SearchTextObserver(SearchFieldState& searchState, OnChange onChange, QObject* parent = nullptr);

private:
    void textChanged(const QString& text);

    OnChange onChange_;
    QString lastText_;
};
