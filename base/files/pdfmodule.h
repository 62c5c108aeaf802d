#pragma once

#include "core/programmodule.h"

#include <QImage>
#include <QMutex>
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
    QMutex m_mutex;
    ProgramModule m_module;
    const PdfModuleEntry* m_entry = nullptr;
    bool m_tried = false;
};

} // namespace cvd::net
