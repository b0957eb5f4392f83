#pragma once

#include <QFuture>
#include <QListView>
#include <QStringList>

#include <functional>
#include <optional>

class ExclusionRows;

// One of the Exclusions tab's lists (URL patterns, applications) as a list
// view: it lays out only the rows in sight, so a list of any length costs
// the window nothing. Its height fits up to visibleRows rows, then it
// scrolls. The rows are made off the GUI thread; each has a remove symbol at
// its end (also the Delete key on the current row).
class ExclusionList : public QListView {
    Q_OBJECT
public:
    static constexpr int visibleRows = 20;

    struct Row {
        QString value; // what removing the row removes
        QString text; // what the row shows
        // A theme icon name or a path; empty for the generic application
        // icon; nothing for a row without an icon.
        std::optional<QString> icon;
    };
    using RowMaker = std::function<QList<Row>()>;

    // remove is called with a row's value; monospaced rows are elided in the middle.
    ExclusionList(std::function<void(const QString& value)> remove, bool monospaced, QWidget* parent = nullptr);
    ~ExclusionList() override;

    // Runs makeRows on a worker thread and shows its rows when it is done;
    // a later load wins over one still running.
    void load(RowMaker makeRows);
    // The values shown, in order.
    QStringList values() const;
    // Where a row's remove symbol is, in viewport coordinates.
    QRect removeSymbolRect(const QModelIndex& index) const;

signals:
    void rowsShown();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void showRows(QList<Row> rows);
    void fitHeight();

    ExclusionRows* rows_;
    std::function<void(const QString&)> remove_;
    QFuture<QList<Row>> loading_;
    int generation_ = 0;
};
