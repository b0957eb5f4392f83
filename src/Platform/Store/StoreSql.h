#pragma once

#include "Platform/Store/EntityDescription.h"
#include "Platform/Store/Predicate.h"

#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
class PersistentModel;

// The SQL side of the object store: table layout, value binding and
// decoding, and predicates as SQL (bound values only) or evaluated in memory.
namespace StoreSql {
// The primary-key column of every table.
inline const QString primaryKey = QStringLiteral("Z_PK");
// External values up to this size stay in the row; larger ones become files.
constexpr int inlineExternalLimit = 1024;

QString quoted(const QString& identifier);
// SQLite's quick check of db: SQLITE_OK when it answers "ok", else the
// failing code (SQLITE_CORRUPT for a finding) with the finding or message.
int quickCheck(sqlite3* db, QString* finding);
// Whether name is one the store gives its support files (anything else a
// row holds is never used as a path).
bool isSupportFileName(const QString& name);
bool hasColumn(const AttributeDescription& attribute);
// The persisted columns of the entity as attribute indices, in schema order.
const std::vector<int>& columns(const EntityDescription& entity);
QString createTable(const EntityDescription& entity);
std::vector<QString> createIndexes(const EntityDescription& entity);
// "Z_PK, col, col, ..." for a SELECT.
QString selectList(const EntityDescription& entity);
QString selectList(const EntityDescription& entity, const std::vector<int>& columns);

// Binds value (absent -> NULL) as the attribute's type at a 1-based position.
int bind(sqlite3_stmt* statement, int position, AttributeType type, const QVariant& value);
QVariant decode(sqlite3_stmt* statement, int column, AttributeType type);

struct WhereClause {
    QString sql; // empty when everything matches
    std::vector<std::pair<AttributeType, QVariant>> values;
};
WhereClause where(const EntityDescription& entity, const Predicate& predicate);
QString orderBy(const EntityDescription& entity, const std::vector<SortDescriptor>& sort);

// The value a predicate sees for an attribute of an object in memory.
using ValueReader = QVariant (*)(const PersistentModel& object, int attribute);
bool matches(const Predicate& predicate, const EntityDescription& entity, const PersistentModel& object, ValueReader read);
// SQL's ordering: NULL first, then by value. Negative, zero or positive.
int compare(AttributeType type, const QVariant& a, const QVariant& b);
} // namespace StoreSql
