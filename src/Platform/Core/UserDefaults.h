#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <functional>
#include <mutex>
#include <optional>
#include <utility>

// The user's settings as a typed JSON file. JSON keeps numbers, texts and
// Bools apart, so a reader can tell a wrong-typed value and fall back to its
// default. Every write replaces the file atomically and then refreshes a
// last-good copy beside it (<file>.last-good). A file that cannot be read
// or parsed, is missing or holds an empty object is replaced by that copy
// (when it holds settings); a damaged one is first kept under its own dated
// name (<file>.damaged-<stamp>). The folder is created 0700, the
// files 0600. Thread-safe.
class UserDefaults {
public:
    // What the load found.
    enum class LoadOutcome {
        read, // the file, or no settings anywhere (a first start)
        restored, // the file was unreadable, missing or empty; the last-good copy stands in
        lost, // neither the file nor the last-good copy could be read
    };

    explicit UserDefaults(QString filePath);

    // The standard defaults: $XDG_CONFIG_HOME/Stovary/defaults.json, or the
    // file installed by setStandardFilePath (tests).
    static UserDefaults& standard();
    static void setStandardFilePath(const QString& filePath);
    static QString defaultFilePath();

    bool contains(const QString& key) const;
    std::optional<QJsonValue> value(const QString& key) const;
    // Each typed reader answers only when the stored value has that type.
    std::optional<bool> boolValue(const QString& key) const;
    std::optional<double> doubleValue(const QString& key) const;
    std::optional<qint64> integerValue(const QString& key) const;
    std::optional<QString> stringValue(const QString& key) const;
    std::optional<QJsonArray> arrayValue(const QString& key) const;
    std::optional<QJsonObject> objectValue(const QString& key) const;

    // Returns false when the file could not be written; the value is then
    // kept in memory for this run. Storing the value the file already holds,
    // or removing a key it does not hold, writes nothing.
    bool setValue(const QString& key, const QJsonValue& value);
    bool remove(const QString& key);

    // Drops the in-memory copy and reads the file again.
    void reload();
    const QString& filePath() const { return filePath_; }
    QString lastGoodFilePath() const;

    LoadOutcome loadOutcome() const;
    // Where the damaged file of the last load was kept, when it was damaged.
    std::optional<QString> damagedFileKeptAt() const;
    // Told once, with a line that says what happened, about the first write
    // that failed (also one that failed before the handler was installed).
    void setWriteFailureHandler(std::function<void(const QString& message)> handler);

private:
    void load();
    std::optional<QJsonObject> readObject(const QString& path, bool* damaged) const;
    std::optional<QString> keepDamagedFile();
    // The failure's description, or nothing when the file was written.
    std::optional<QString> write();
    std::optional<QString> writeFiles() const;
    // Whether the file and its copy are still as they were when they last
    // held values_ (the same size and modification time).
    bool filesHoldValues() const;
    void noteFilesHoldValues();
    void reportWriteFailure(const std::optional<QString>& failure);

    QString filePath_;
    mutable std::mutex mutex_;
    QJsonObject values_;
    LoadOutcome loadOutcome_ = LoadOutcome::read;
    std::optional<QString> damagedFileKeptAt_;
    std::function<void(const QString&)> writeFailureHandler_;
    std::optional<QString> unreportedWriteFailure_;
    bool writeFailureSeen_ = false;
    // The file's and its copy's size and modification time when they last
    // held values_: after a load that read them and after every write that
    // went through; none when settings were lost or a write failed, so that
    // the next change writes again.
    struct FileStamp {
        qint64 size = -1;
        QDateTime modified;
        bool operator==(const FileStamp&) const = default;
    };
    static FileStamp stampOf(const QString& path);
    std::optional<std::pair<FileStamp, FileStamp>> heldStamps_;
};
