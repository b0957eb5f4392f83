#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>

#include <chrono>
#include <functional>
#include <optional>

// Reads a selection that another program owns, on a connection and a thread
// of its own: an owner that is slow or never answers holds up no window of
// ours. Each question to the owner (its list of targets, then the data of
// each target asked for) must get an answer within answerTime, else the
// whole read is given up. Large data sent in pieces (INCR) counts as an
// answer while pieces keep coming.
class X11SelectionReader {
public:
    static constexpr std::chrono::milliseconds answerTime{1000};
    // More than this is not read (a damaged or hostile owner).
    static constexpr qsizetype maximumBytes = qsizetype(512) << 20;

    // What the owner offers: its targets in its order, and the data of those
    // asked for that it gave.
    struct Contents {
        QStringList targets;
        QHash<QString, QByteArray> data;
    };
    // Picks the targets whose data is read, from the owner's list.
    using Choose = std::function<QStringList(const QStringList& targets)>;
    using Done = std::function<void(std::optional<Contents>)>;

    explicit X11SelectionReader(const QByteArray& display = {});
    ~X11SelectionReader();
    X11SelectionReader(const X11SelectionReader&) = delete;
    X11SelectionReader& operator=(const X11SelectionReader&) = delete;

    // Reads the selection ("CLIPBOARD", "PRIMARY"); done runs on context's
    // thread with what was read, or with nothing when the owner did not
    // answer in time (or there is no owner or no display). Reads run one
    // after another in the order asked.
    void read(const QByteArray& selection, Choose choose, QObject* context, Done done);
    // The same, with done run on the reader's own thread right after the
    // read: for work on the data that should keep off every other thread.
    void read(const QByteArray& selection, Choose choose, Done onReaderThread);

private:
    class Worker;
    QThread thread_;
    Worker* worker_ = nullptr;
};
