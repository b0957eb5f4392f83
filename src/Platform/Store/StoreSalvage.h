#pragma once

#include <QString>

class ObjectStore;

// Copies the rows that can still be read from a damaged store, with the
// support files they name, into a fresh store. The damaged files are never
// changed: SQLite reads a scratch copy of them.
//
// How far it goes: rows keep their primary keys (so references between them
// hold); a table that lacks one of the fresh store's columns is left out,
// and a row whose support file is gone keeps the column empty. The
// store is read with its log first; when that view fails SQLite's quick
// check and the store file alone passes it (a foreign or broken log), the
// file alone is read. Each table is walked in primary-key order; a read
// error skips ahead past the damage (1, 2, 4, ... keys, up to 64 times), so
// damaged leaf pages cost their rows only, while a damaged root or interior
// page of a table loses the rows below it. Damaged indexes cost nothing.
namespace StoreSalvage {
// The number of rows copied into fresh.
qint64 salvage(const QString& damagedStoreFile, ObjectStore& fresh);
} // namespace StoreSalvage
