#pragma once

#include <QList>
#include <QSet>
#include <QString>

// One row of the icon table file.
struct IconRow
{
    int slot = 0;
    // The slot's name in the IconSlot enum.
    QString slotName;
    QString kind;
    QString name;
    int size = 0;
    bool keepHeight = false;
    QString colour;
    QString mode;
    QString source;
};

// Reads the table, its colours named by paletteNames or #rrggbb; on a malformed line returns false
// and names it in error.
bool readIconTable(const QString& path, const QSet<QString>& paletteNames, QList<IconRow>& rows,
                   QString& error);

// The C++ slot table the loader walks.
QString iconTableSource(const QList<IconRow>& rows);

// The header of the IconSlot enum: one enumerator per slot, named by the table.
QString iconSlotHeader(const QList<IconRow>& rows);
