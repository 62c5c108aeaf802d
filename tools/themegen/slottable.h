#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// One row of a table whose rows are slots: the slot's index and name, then its own fields.
struct SlotTableRow
{
    int line = 0;
    int slot = 0;
    QString name;
    QStringList fields;
};

// The lines of a table file that hold a row, without the blank and "#" ones: each line's number and
// its fields, split at spaces.
struct TableLine
{
    int number = 0;
    QStringList parts;
};

// The table file's rows; false with error set when it cannot be read.
bool readTableLines(const QString& path, QList<TableLine>& lines, QString& error);

// Reads a table of rows "index name field...", each with fieldCount fields after the name, the
// indexes in order from 0 without gaps and the names distinct identifiers; on a malformed line
// returns false and names it in error.
bool readSlotTable(const QString& path, int fieldCount, QList<SlotTableRow>& rows, QString& error);

// The rows' names.
QSet<QString> slotNames(const QList<SlotTableRow>& rows);

// "path:line: what" for a row's error.
QString rowError(const QString& path, const SlotTableRow& row, const QString& what);

// The header of a slot enum: one enumerator per row, valued by its index, and the slot count.
QString slotEnumHeader(const QString& source, const QString& comment, const QString& enumName,
                       const QList<SlotTableRow>& rows);
