/*
 * Holds the settings in memory as one JSON object and mirrors each change to the settings file and
 * its last-good copy. load() fills the object from the file or, failing that, from the copy, which
 * it then writes back. Size and time stamps of both files tell setValue() and remove() when a
 * write can be skipped. One mutex guards the state; the private load and write helpers do not lock
 * it themselves, and write failures are reported only after it is released.
 */
#include "Platform/Core/UserDefaults.h"

#include "Platform/Core/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QDateTime>
#include <QJsonDocument>
#include <QLocale>
#include <QSaveFile>
#include <QStandardPaths>

#include <cmath>
#include <memory>
#include <utility>

namespace {
std::unique_ptr<UserDefaults> standardDefaults;
std::mutex standardMutex;
} // namespace

UserDefaults::UserDefaults(QString filePath)
    : filePath_(std::move(filePath))
{
    load();
    // No handler can be installed yet, so this logs a failed write from load() and stores it again
    // for setWriteFailureHandler() to deliver.
    reportWriteFailure(std::exchange(unreportedWriteFailure_, std::nullopt));
}

QString UserDefaults::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Stovary/defaults.json");
}

UserDefaults& UserDefaults::standard()
{
    std::lock_guard lock(standardMutex);
    if (!standardDefaults)
        standardDefaults = std::make_unique<UserDefaults>(defaultFilePath());
    return *standardDefaults;
}

void UserDefaults::setStandardFilePath(const QString& filePath)
{
    std::lock_guard lock(standardMutex);
    // Destroys the former instance, so references obtained from standard() before this call must
    // no longer be used.
    standardDefaults = std::make_unique<UserDefaults>(filePath);
}

namespace {
const QFile::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Creates folder and every missing folder above it for the owner alone.
bool makePrivateFolder(const QString& folder)
{
    QStringList missing;
    // Walks up to the first existing folder, listing parents first: with only /a present, /a/b/c
    // gives /a/b, then /a/b/c. The root is its own parent, which ends the walk.
    for (QString path = QDir::cleanPath(folder); !QFileInfo::exists(path);) {
        missing.prepend(path);
        const QString parent = QFileInfo(path).path();
        if (parent == path)
            break;
        path = parent;
    }
    for (const QString& path : missing)
        QDir().mkdir(path, ownerOnly | QFileDevice::ExeOwner);
    // The results of mkdir are not looked at: what counts is that the folder is there, even if
    // another process made it meanwhile.
    return QFileInfo(folder).isDir();
}

// The failure's description, or nothing when bytes were written to path.
std::optional<QString> saveFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    // The permissions are set before any byte is written, so the settings are never readable by
    // others on the way. QSaveFile writes to a temporary file and puts it in place on commit(), so
    // a failure at any step leaves the old file as it was.
    if (file.open(QIODevice::WriteOnly) && file.setPermissions(ownerOnly) && file.write(bytes) == bytes.size()
        && file.commit())
        return std::nullopt;
    return file.errorString();
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

QString UserDefaults::lastGoodFilePath() const
{
    return filePath_ + QStringLiteral(".last-good");
}

// Sets damaged only when the file opened but did not hold a JSON object. A file that cannot be
// opened gives nullopt without it, so load() does not move that file aside.
std::optional<QJsonObject> UserDefaults::readObject(const QString& path, bool* damaged) const
{
    *damaged = false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error == QJsonParseError::NoError && doc.isObject())
        return doc.object();
    *damaged = true;
    return std::nullopt;
}

std::optional<QString> UserDefaults::keepDamagedFile()
{
    // Each damaged file under a name of its own: a later one never replaces it.
    const QString stem = filePath_ + QStringLiteral(".damaged-")
        + QLocale::c().toString(QDateTime::currentDateTime(), QStringLiteral("yyyy-MM-dd-HH-mm-ss"));
    // A second damaged file within the same second gets "-2" after the stamp, the next one "-3".
    QString kept = stem;
    for (int n = 2; QFileInfo::exists(kept); ++n)
        kept = stem + QLatin1Char('-') + QString::number(n);
    if (!QFile::rename(filePath_, kept))
        return std::nullopt;
    return kept;
}

// Callers hold mutex_, except the constructor, where no other thread can know the object yet. A
// failed write is left in unreportedWriteFailure_ for the caller to report after unlocking.
void UserDefaults::load()
{
    values_ = {};
    heldStamps_.reset();
    loadOutcome_ = LoadOutcome::read;
    damagedFileKeptAt_.reset();
    const QFileInfo info(filePath_);
    // exists() follows links and is false for a dangling one; isSymLink() makes that count as
    // present, so it is not taken for a first start.
    const bool present = info.exists() || info.isSymLink();
    bool damaged = false;
    const auto object = present ? readObject(filePath_, &damaged) : std::nullopt;
    if (object && !object->isEmpty()) {
        values_ = *object;
        const QByteArray bytes = fileBytes(filePath_);
        // Brings the copy up to date when the file was changed from outside; an equal copy is not
        // written again.
        if (fileBytes(lastGoodFilePath()) != bytes)
            saveFile(lastGoodFilePath(), bytes);
        noteFilesHoldValues();
        return;
    }
    if (damaged)
        damagedFileKeptAt_ = keepDamagedFile();
    const bool emptied = object.has_value();
    // A file that is gone or holds nothing lost the settings as surely as a
    // damaged one: the copy of the last save stands in for it too.
    bool lastGoodDamaged = false;
    if (const auto saved = readObject(lastGoodFilePath(), &lastGoodDamaged); saved && !saved->isEmpty()) {
        values_ = *saved;
        loadOutcome_ = LoadOutcome::restored;
        // Put the settings back in place, so the next start reads them too.
        unreportedWriteFailure_ = write();
        Log::system(QStringLiteral("[settings] ") + filePath_
            + (!present       ? QStringLiteral(" is missing")
                    : emptied ? QStringLiteral(" is empty")
                              : QStringLiteral(" could not be read"))
            + QStringLiteral(", went back to the last settings saved"));
        return;
    }
    if (!present || emptied) {
        noteFilesHoldValues();
        return; // a first start, or settings emptied together with their copy
    }
    loadOutcome_ = LoadOutcome::lost;
    Log::system(QStringLiteral("[settings] Could not read ") + filePath_
        + QStringLiteral(" nor its last-good copy, the default settings apply"));
}

void UserDefaults::reload()
{
    std::optional<QString> failure;
    {
        std::lock_guard lock(mutex_);
        load();
        failure = std::exchange(unreportedWriteFailure_, std::nullopt);
    }
    // Must come after the lock is released: reportWriteFailure() takes the same non-recursive
    // mutex and may call a handler that reads settings.
    reportWriteFailure(failure);
}

std::optional<QString> UserDefaults::write()
{
    const auto failure = writeFiles();
    if (failure)
        heldStamps_.reset();
    else
        noteFilesHoldValues();
    return failure;
}

UserDefaults::FileStamp UserDefaults::stampOf(const QString& path)
{
    const QFileInfo info(path);
    // A missing file keeps size -1 and so differs from an existing empty one, whose size is 0.
    return info.exists() ? FileStamp{info.size(), info.lastModified()} : FileStamp{};
}

void UserDefaults::noteFilesHoldValues()
{
    heldStamps_ = {stampOf(filePath_), stampOf(lastGoodFilePath())};
}

// False without stamps or when either file changed since. A change made by another program
// therefore makes the next setValue() write, even for an equal value, and values_ replaces that
// change.
bool UserDefaults::filesHoldValues() const
{
    return heldStamps_ && *heldStamps_ == std::pair{stampOf(filePath_), stampOf(lastGoodFilePath())};
}

std::optional<QString> UserDefaults::writeFiles() const
{
    const QString folder = QFileInfo(filePath_).absolutePath();
    if (!makePrivateFolder(folder))
        return QStringLiteral("Could not create the folder ") + folder;
    const QByteArray bytes = QJsonDocument(values_).toJson(QJsonDocument::Indented);
    // The file goes first: if it fails, the copy still holds the previous settings. If only the
    // copy fails, that counts as a failure too, although the file already has the new values.
    if (const auto failure = saveFile(filePath_, bytes))
        return QStringLiteral("Could not save the settings to ") + filePath_ + QStringLiteral(": ") + *failure;
    if (const auto failure = saveFile(lastGoodFilePath(), bytes))
        return QStringLiteral("Could not save the settings to ") + lastGoodFilePath() + QStringLiteral(": ") + *failure;
    return std::nullopt;
}

void UserDefaults::reportWriteFailure(const std::optional<QString>& failure)
{
    if (!failure)
        return;
    std::function<void(const QString&)> handler;
    {
        std::lock_guard lock(mutex_);
        // Tested and set under one lock, so failures on several threads still give a single report
        // for the life of this object.
        if (writeFailureSeen_)
            return;
        writeFailureSeen_ = true;
        handler = writeFailureHandler_;
        if (!handler)
            unreportedWriteFailure_ = failure;
    }
    Log::system(QStringLiteral("[settings] ") + *failure);
    if (handler)
        handler(*failure);
}

void UserDefaults::setWriteFailureHandler(std::function<void(const QString& message)> handler)
{
    std::optional<QString> pending;
    {
        std::lock_guard lock(mutex_);
        writeFailureHandler_ = handler;
        // Without a handler the message stays stored. pending is filled only when handler can be
        // called, and the call waits until the lock is released so that the handler may use the
        // settings.
        if (handler)
            pending = std::exchange(unreportedWriteFailure_, std::nullopt);
    }
    if (pending)
        handler(*pending);
}

UserDefaults::LoadOutcome UserDefaults::loadOutcome() const
{
    std::lock_guard lock(mutex_);
    return loadOutcome_;
}

std::optional<QString> UserDefaults::damagedFileKeptAt() const
{
    std::lock_guard lock(mutex_);
    return damagedFileKeptAt_;
}

bool UserDefaults::contains(const QString& key) const
{
    std::lock_guard lock(mutex_);
    return values_.contains(key);
}

// A stored JSON null comes back as a null value, while a missing key gives nullopt.
std::optional<QJsonValue> UserDefaults::value(const QString& key) const
{
    std::lock_guard lock(mutex_);
    const auto it = values_.constFind(key);
    if (it == values_.constEnd())
        return std::nullopt;
    return *it;
}

std::optional<bool> UserDefaults::boolValue(const QString& key) const
{
    const auto v = value(key);
    if (!v || !v->isBool())
        return std::nullopt;
    return v->toBool();
}

std::optional<double> UserDefaults::doubleValue(const QString& key) const
{
    const auto v = value(key);
    if (!v || !v->isDouble())
        return std::nullopt;
    return v->toDouble();
}

std::optional<qint64> UserDefaults::integerValue(const QString& key) const
{
    const auto d = doubleValue(key);
    // JSON numbers are doubles, which hold every whole number up to 2^53, about 9.007e15; the
    // limit stays just below that. Fractions are cut towards zero, so 2.9 gives 2 and -2.9 gives
    // -2.
    if (!d || !std::isfinite(*d) || std::abs(*d) > 9.0e15)
        return std::nullopt;
    return static_cast<qint64>(*d);
}

std::optional<QString> UserDefaults::stringValue(const QString& key) const
{
    const auto v = value(key);
    if (!v || !v->isString())
        return std::nullopt;
    return v->toString();
}

std::optional<QJsonArray> UserDefaults::arrayValue(const QString& key) const
{
    const auto v = value(key);
    if (!v || !v->isArray())
        return std::nullopt;
    return v->toArray();
}

std::optional<QJsonObject> UserDefaults::objectValue(const QString& key) const
{
    const auto v = value(key);
    if (!v || !v->isObject())
        return std::nullopt;
    return v->toObject();
}

bool UserDefaults::setValue(const QString& key, const QJsonValue& value)
{
    std::optional<QString> failure;
    {
        std::lock_guard lock(mutex_);
        // Each write waits for the disk twice (the file and its copy): the
        // start-up stores several settings that mostly hold their value.
        if (values_.contains(key) && values_.value(key) == value && filesHoldValues())
            return true;
        values_.insert(key, value);
        failure = write();
    }
    reportWriteFailure(failure);
    return !failure;
}

bool UserDefaults::remove(const QString& key)
{
    std::optional<QString> failure;
    {
        std::lock_guard lock(mutex_);
        // An absent key still leads to a write when the files no longer match their stamps, which
        // brings them back in line with values_.
        if (!values_.contains(key) && filesHoldValues())
            return true;
        values_.remove(key);
        failure = write();
    }
    reportWriteFailure(failure);
    return !failure;
}
