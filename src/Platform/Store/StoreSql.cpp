/*
 * Translates between entity descriptions and SQLite: table and index statements, column lists,
 * bound and decoded values, conditions and orders. A predicate becomes SQL text plus a list of
 * typed values to bind, or is applied directly to an object in memory through matches and compare.
 * The stored form of each type is shared knowledge of bind, decode and compare, so a change to one
 * of them needs the same change in the others.
 */
#include "Platform/Store/StoreSql.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QStringList>
#include <QUuid>

#include <mutex>
#include <unordered_map>

#include <sqlite3.h>

namespace StoreSql {

// Reduces the check to SQLITE_OK, SQLITE_CORRUPT or SQLite's own code when no result row came.
// finding must not be null: it receives "ok", the first problem found, or the error message.
int quickCheck(sqlite3* db, QString* finding)
{
    sqlite3_stmt* statement = nullptr;
    int code = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &statement, nullptr);
    if (code == SQLITE_OK)
        code = sqlite3_step(statement);
    if (code == SQLITE_ROW) {
        *finding = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        code = *finding == QStringLiteral("ok") ? SQLITE_OK : SQLITE_CORRUPT;
    } else {
        *finding = QString::fromUtf8(sqlite3_errmsg(db));
    }
    sqlite3_finalize(statement);
    return code;
}
// The name is joined to a folder path, so the set leaves out dots and slashes: "../x" and "a.txt"
// are refused, as are an empty name and one of 65 letters.
bool isSupportFileName(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9-]{1,64}$"));
    return pattern.match(name).hasMatch();
}

// Identifiers cannot be bound as values, so they go into the SQL quoted, with inner quotes
// doubled: a"b becomes "a""b".
QString quoted(const QString& identifier)
{
    QString escaped = identifier;
    escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

bool hasColumn(const AttributeDescription& attribute)
{
    return attribute.type != AttributeType::Inverse;
}

// Gives positions in entity.attributes, not column numbers: Text, Inverse, Date gives 0 and 2. The
// reference stays valid after the lock is released, because entries are never erased and an
// unordered_map does not move its elements. The cache is keyed by address, so an entity must keep
// its address and attributes as long as the program uses them.
const std::vector<int>& columns(const EntityDescription& entity)
{
    // Entities are static descriptions: their column lists are computed once.
    static std::mutex mutex;
    static std::unordered_map<const EntityDescription*, std::vector<int>> cache;
    std::lock_guard lock(mutex);
    auto found = cache.find(&entity);
    if (found != cache.end())
        return found->second;
    std::vector<int> result;
    for (std::size_t i = 0; i < entity.attributes.size(); ++i)
        if (hasColumn(entity.attributes[i]))
            result.push_back(static_cast<int>(i));
    return cache.emplace(&entity, std::move(result)).first->second;
}

namespace {
QString columnType(const AttributeDescription& attribute)
{
    // Without a declared type SQLite does not convert what is stored, so the value's own type
    // still tells a name from the bytes.
    if (attribute.external)
        return QString(); // a file name (TEXT) or the bytes themselves (BLOB)
    switch (attribute.type) {
    case AttributeType::Uuid:
    case AttributeType::Text:
        return QStringLiteral(" TEXT");
    case AttributeType::Bytes:
        return QStringLiteral(" BLOB");
    case AttributeType::Date:
    case AttributeType::Bool:
    case AttributeType::Integer:
    case AttributeType::Reference:
        return QStringLiteral(" INTEGER");
    case AttributeType::Inverse:
        break;
    }
    return QString();
}
} // namespace

QString createTable(const EntityDescription& entity)
{
    // INTEGER PRIMARY KEY makes this column an alias of SQLite's rowid, so the object's identifier
    // is the row's own key.
    QStringList parts{primaryKey + QStringLiteral(" INTEGER PRIMARY KEY")};
    for (int index : columns(entity)) {
        const AttributeDescription& attribute = entity.attributes[index];
        parts << quoted(attribute.name) + columnType(attribute);
    }
    return QStringLiteral("CREATE TABLE IF NOT EXISTS ") + quoted(entity.name) + QStringLiteral(" (")
        + parts.join(QStringLiteral(", ")) + QStringLiteral(")");
}

std::vector<QString> createIndexes(const EntityDescription& entity)
{
    std::vector<int> indexed = entity.indexed;
    for (int index : columns(entity))
        if (entity.attributes[index].type == AttributeType::Reference)
            indexed.push_back(index); // the nullify rule looks rows up by their reference
    std::vector<QString> result;
    for (int index : indexed) {
        const QString& column = entity.attributes[index].name;
        // Entity Item with column parent gives the index "Item_parent". A column listed twice
        // repeats the same name, and IF NOT EXISTS makes the repeat do nothing.
        result.push_back(QStringLiteral("CREATE INDEX IF NOT EXISTS ") + quoted(entity.name + QLatin1Char('_') + column)
            + QStringLiteral(" ON ") + quoted(entity.name) + QStringLiteral(" (") + quoted(column) + QStringLiteral(")"));
    }
    return result;
}

// The key comes first, so the attribute at columns[i] is read from result column i + 1.
QString selectList(const EntityDescription& entity, const std::vector<int>& columns)
{
    QStringList parts{primaryKey};
    for (int index : columns)
        parts << quoted(entity.attributes[index].name);
    return parts.join(QStringLiteral(", "));
}

QString selectList(const EntityDescription& entity)
{
    QStringList parts{primaryKey};
    for (int index : columns(entity))
        parts << quoted(entity.attributes[index].name);
    return parts.join(QStringLiteral(", "));
}

// position counts from 1, as SQLite's parameters do, while the column given to decode counts from
// 0.
int bind(sqlite3_stmt* statement, int position, AttributeType type, const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return sqlite3_bind_null(statement, position);
    switch (type) {
    case AttributeType::Uuid: {
        // Upper case without braces is the one stored form of a UUID: the column is compared as
        // text, so another spelling would not match.
        const QByteArray text = value.toUuid().toString(QUuid::WithoutBraces).toUpper().toUtf8();
        return sqlite3_bind_text(statement, position, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    case AttributeType::Date:
        // Milliseconds since 1970 in UTC, whatever zone the value carries: one second past the
        // epoch is stored as 1000.
        return sqlite3_bind_int64(statement, position, value.toDateTime().toMSecsSinceEpoch());
    case AttributeType::Text: {
        // Encoded straight into a buffer SQLite takes over: a long copied
        // text is not held twice more (as UTF-8 and as SQLite's own copy).
        const QString text = value.toString();
        QStringEncoder encoder(QStringEncoder::Utf8);
        // The extra byte keeps the request above zero, as sqlite3_malloc64(0) returns null and an
        // empty text would look like a lack of memory.
        char* buffer =
            static_cast<char*>(sqlite3_malloc64(static_cast<sqlite3_uint64>(encoder.requiredSpace(text.size())) + 1));
        if (!buffer)
            return SQLITE_NOMEM;
        char* end = encoder.appendToBuffer(buffer, text);
        // SQLite calls sqlite3_free on the buffer even when the bind fails, so it must not be
        // freed here. The length is what was written, not the larger space requested.
        return sqlite3_bind_text64(
            statement, position, buffer, static_cast<sqlite3_uint64>(end - buffer), sqlite3_free, SQLITE_UTF8);
    }
    case AttributeType::Bytes: {
        const QByteArray bytes = value.toByteArray();
        return sqlite3_bind_blob(statement, position, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    }
    case AttributeType::Bool:
        return sqlite3_bind_int(statement, position, value.toBool() ? 1 : 0);
    case AttributeType::Integer:
    case AttributeType::Reference:
        return sqlite3_bind_int64(statement, position, value.toLongLong());
    case AttributeType::Inverse:
        break;
    }
    return sqlite3_bind_null(statement, position);
}

QVariant decode(sqlite3_stmt* statement, int column, AttributeType type)
{
    if (sqlite3_column_type(statement, column) == SQLITE_NULL)
        return {};
    switch (type) {
    case AttributeType::Uuid:
    case AttributeType::Text: {
        // The text is fetched before its length: sqlite3_column_text may convert the value, and
        // sqlite3_column_bytes then reports the converted size.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        const QString string = QString::fromUtf8(text, sqlite3_column_bytes(statement, column));
        return type == AttributeType::Uuid ? QVariant(QUuid::fromString(string)) : QVariant(string);
    }
    case AttributeType::Date:
        return QDateTime::fromMSecsSinceEpoch(sqlite3_column_int64(statement, column), Qt::UTC);
    case AttributeType::Bytes: {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, column));
        // SQLite returns a null pointer for a zero-length blob; the "" keeps the result empty
        // rather than null.
        return QByteArray(bytes ? bytes : "", sqlite3_column_bytes(statement, column));
    }
    case AttributeType::Bool:
        return sqlite3_column_int(statement, column) != 0;
    case AttributeType::Integer:
    case AttributeType::Reference:
        return static_cast<qint64>(sqlite3_column_int64(statement, column));
    case AttributeType::Inverse:
        break;
    }
    return {};
}

namespace {
QString comparison(Predicate::Op op)
{
    switch (op) {
    case Predicate::Op::Equal:
        return QStringLiteral(" = ?");
    case Predicate::Op::NotEqual:
        return QStringLiteral(" != ?");
    case Predicate::Op::Less:
        return QStringLiteral(" < ?");
    case Predicate::Op::LessOrEqual:
        return QStringLiteral(" <= ?");
    case Predicate::Op::Greater:
        return QStringLiteral(" > ?");
    case Predicate::Op::GreaterOrEqual:
        return QStringLiteral(" >= ?");
    default:
        return QString();
    }
}

// Appends each argument to clause.values as its ? is written, left to right, so binding them in
// list order matches the marks. For attributes a and b, a = 5 and b < 7 gives ("a" = ?) AND ("b" <
// ?) with the values 5 and 7.
QString build(const EntityDescription& entity, const Predicate& predicate, WhereClause& clause)
{
    using Op = Predicate::Op;
    switch (predicate.op()) {
    case Op::True:
        return QStringLiteral("1");
    case Op::And:
    case Op::Or: {
        QStringList parts;
        // Parentheses keep the tree's grouping, since AND binds tighter than OR in SQL.
        for (const Predicate& operand : predicate.operands())
            parts << QLatin1Char('(') + build(entity, operand, clause) + QLatin1Char(')');
        return parts.join(predicate.op() == Op::And ? QStringLiteral(" AND ") : QStringLiteral(" OR "));
    }
    case Op::Not:
        return QStringLiteral("NOT (") + build(entity, predicate.operands().front(), clause) + QLatin1Char(')');
    default:
        break;
    }
    const AttributeDescription& attribute = entity.attributes.at(static_cast<std::size_t>(predicate.attribute()));
    const QString column = quoted(attribute.name);
    // Comparing with NULL by = or != yields NULL in SQL, which selects no row, so an absent
    // argument turns these into IS NULL and IS NOT NULL, with nothing to bind.
    const bool absent = !predicate.value().isValid() || predicate.value().isNull();
    if (predicate.op() == Op::IsNull || (predicate.op() == Op::Equal && absent))
        return column + QStringLiteral(" IS NULL");
    if (predicate.op() == Op::NotNull || (predicate.op() == Op::NotEqual && absent))
        return column + QStringLiteral(" IS NOT NULL");
    clause.values.emplace_back(attribute.type, predicate.value());
    return column + comparison(predicate.op());
}
} // namespace

WhereClause where(const EntityDescription& entity, const Predicate& predicate)
{
    WhereClause clause;
    if (predicate.op() != Predicate::Op::True)
        clause.sql = build(entity, predicate, clause);
    return clause;
}

// Sorting by a date column descending gives "date" DESC and then the key DESC; with no descriptors
// the key ASC stands alone, so the result is never empty.
QString orderBy(const EntityDescription& entity, const std::vector<SortDescriptor>& sort)
{
    QStringList parts;
    for (const SortDescriptor& descriptor : sort)
        parts << quoted(entity.attributes.at(static_cast<std::size_t>(descriptor.attribute)).name)
                + (descriptor.ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC"));
    // A stable order between equal keys, in the direction of the last key so
    // that an index on that key serves the whole order.
    const bool ascending = sort.empty() || sort.back().ascending;
    parts << primaryKey + (ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC"));
    return parts.join(QStringLiteral(", "));
}

// Returns -1, 0 or 1, comparing each type in its stored form. Null equals null and sorts below any
// value, as in SQLite's ascending order.
int compare(AttributeType type, const QVariant& a, const QVariant& b)
{
    const bool aNull = !a.isValid() || a.isNull();
    const bool bNull = !b.isValid() || b.isNull();
    if (aNull || bNull)
        return aNull == bNull ? 0 : (aNull ? -1 : 1);
    auto sign = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
    switch (type) {
    case AttributeType::Uuid:
        return sign(
            a.toUuid().toString(QUuid::WithoutBraces).toUpper(), b.toUuid().toString(QUuid::WithoutBraces).toUpper());
    case AttributeType::Date:
        return sign(a.toDateTime().toMSecsSinceEpoch(), b.toDateTime().toMSecsSinceEpoch());
    case AttributeType::Text:
        // UTF-8 bytes order as SQLite's default collation does, while QString orders by UTF-16
        // units. U+FF5E starts with EF in UTF-8 and U+1F600 with F0, yet in UTF-16 the latter
        // starts with D83D and would come first.
        return sign(a.toString().toUtf8(), b.toString().toUtf8());
    case AttributeType::Bytes:
        return sign(a.toByteArray(), b.toByteArray());
    case AttributeType::Bool:
        return sign(a.toBool() ? 1 : 0, b.toBool() ? 1 : 0);
    case AttributeType::Integer:
    case AttributeType::Reference:
        return sign(a.toLongLong(), b.toLongLong());
    case AttributeType::Inverse:
        break;
    }
    return 0;
}

// Walks the same tree as build, stopping at the first operand that decides an And or Or. Attribute
// values come through read, so the caller decides how they are taken from the object.
bool matches(const Predicate& predicate, const EntityDescription& entity, const PersistentModel& object, ValueReader read)
{
    using Op = Predicate::Op;
    switch (predicate.op()) {
    case Op::True:
        return true;
    case Op::And:
        for (const Predicate& operand : predicate.operands())
            if (!matches(operand, entity, object, read))
                return false;
        return true;
    case Op::Or:
        for (const Predicate& operand : predicate.operands())
            if (matches(operand, entity, object, read))
                return true;
        return false;
    case Op::Not:
        return !matches(predicate.operands().front(), entity, object, read);
    default:
        break;
    }
    const AttributeType type = entity.attributes.at(static_cast<std::size_t>(predicate.attribute())).type;
    const QVariant value = read(object, predicate.attribute());
    const bool valueNull = !value.isValid() || value.isNull();
    const bool argumentNull = !predicate.value().isValid() || predicate.value().isNull();
    // These null tests must come before the rule below, which would make Equal with a null
    // argument false even for a null value.
    if (predicate.op() == Op::IsNull || (predicate.op() == Op::Equal && argumentNull))
        return valueNull;
    if (predicate.op() == Op::NotNull || (predicate.op() == Op::NotEqual && argumentNull))
        return !valueNull;
    if (valueNull)
        return false; // SQL: a comparison with NULL is never true
    const int order = compare(type, value, predicate.value());
    switch (predicate.op()) {
    case Op::Equal:
        return order == 0;
    case Op::NotEqual:
        return order != 0;
    case Op::Less:
        return order < 0;
    case Op::LessOrEqual:
        return order <= 0;
    case Op::Greater:
        return order > 0;
    case Op::GreaterOrEqual:
        return order >= 0;
    default:
        return false;
    }
}

} // namespace StoreSql
