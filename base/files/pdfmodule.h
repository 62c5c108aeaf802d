#pragma once

#include "core/moduletable.h"

#include <QImage>
#include <QString>

namespace cvd::net {

struct PdfModuleEntry;

// The program's side of Qt PDF: the pages are read and drawn in a module of their own, opened the
// first time a PDF's preview is made, so the program starts without Qt PDF and its libraries. It
// is looked for where every module of the program is (ProgramModule). Thread-safe.
class PdfModule
{
public:
    // Looks for the module on behalf of a program in programFolder.
    explicit PdfModule(const QString& programFolder);

    // The module of this process, found from the running program's folder.
    static PdfModule& instance();

    // Opens the module once; null when it is missing or does not load (logged once).
    const PdfModuleEntry* entry();
    // The first page through the module (PdfModuleEntry::firstPage); null without the module.
    QImage firstPage(const QString& path, int side);

private:
    ModuleTable<PdfModuleEntry> m_table;
};

} // namespace cvd::net
