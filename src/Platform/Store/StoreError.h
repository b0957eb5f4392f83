#pragma once

#include <QString>
#include <QVariantMap>

#include <vector>

// A failure of the object store, as a value: a domain, a code, details and
// the errors it was caused by (so callers can look for a cause anywhere in
// the chain).
struct StoreError {
    QString domain;
    int code = 0;
    QString message;
    QVariantMap userInfo;
    std::vector<StoreError> underlying;

    // Domain of errors that carry an SQLite result code as their code.
    static inline const QString sqliteDomain = QStringLiteral("SQLiteErrorDomain");
    // Domain of the object store's own errors.
    static inline const QString storeDomain = QStringLiteral("ObjectStoreErrorDomain");
    // Domain of file-system errors (code 259: the file is corrupt).
    static inline const QString fileDomain = QStringLiteral("FileErrorDomain");
    // User-info key holding the SQLite result code behind a store error.
    static inline const QString sqliteCodeKey = QStringLiteral("SQLiteErrorCode");

    enum StoreCode { OpenFailed = 134110, SaveFailed = 134030, FetchFailed = 134060 };
    static constexpr int fileReadCorrupt = 259;

    // "Domain Code=N "message" UserInfo={...}" with the underlying errors.
    QString description() const;
};
