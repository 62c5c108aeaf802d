#pragma once

#include "core/moduletable.h"

#include <QByteArray>
#include <QString>

namespace cvd::gui {

struct QrModuleEntry;

// The program's side of the QR encoder: it lives in a module of its own, opened the first time a
// code is drawn, so the program starts without it. It is looked for where every module of the
// program is (ProgramModule). GUI thread.
class QrModule
{
public:
    enum class Result
    {
        Encoded,
        TooLong,
        NoModule,
    };

    // Looks for the module on behalf of a program in programFolder.
    explicit QrModule(const QString& programFolder);

    // The module of this process, found from the running program's folder.
    static QrModule& instance();

    // The code of the text as SVG (QrModuleEntry::toSvg); NoModule when the module is missing or
    // does not load, logged once.
    Result toSvg(const QString& text, int border, QByteArray* svg);

private:
    ModuleTable<QrModuleEntry> m_table;
};

} // namespace cvd::gui
