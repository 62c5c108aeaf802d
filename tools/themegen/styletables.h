#pragma once

#include "slottable.h"

// The palette table, read and checked: a value is #aarrggbb or the name of another entry, and the
// names an entry is the same as lead to a value.
bool readPaletteTable(const QString& path, QList<SlotTableRow>& rows, QString& error);
// The C++ palette, each entry the same as another given by the entry that holds the value.
QString paletteTableSource(const QList<SlotTableRow>& rows);
QString colorSlotHeader(const QList<SlotTableRow>& rows);

// The font table, read and checked: a base size, '-' or flags joined by '+', a family.
bool readFontTable(const QString& path, QList<SlotTableRow>& rows, QString& error);
QString fontTableSource(const QList<SlotTableRow>& rows);
QString fontSlotHeader(const QList<SlotTableRow>& rows);
