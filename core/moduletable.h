#pragma once

#include "core/applog.h"
#include "core/programmodule.h"

#include <QMutex>
#include <QMutexLocker>
#include <QString>

#include <atomic>

namespace cvd {

// The table a program module's entry function hands out, opened at the first get() and only
// then. A module that is missing, does not load or hands out nothing is logged once, with what
// follows from its absence, and get() answers null from then on. Thread-safe; once the module has
// been tried, get() takes no lock.
template <typename Table> class ModuleTable
{
public:
    using Opened = void (*)(const Table&);

    // name says the module in the log ("PDF module"); consequence, when not empty, what its absence
    // means; opened, when given, is called once with the table before anyone else gets it.
    ModuleTable(const QString& fileName, const QString& builtFile, const QString& programFolder,
                const char* entrySymbol, const char* logCategory, const QString& name,
                const QString& consequence = QString(), Opened opened = nullptr)
        : m_module(fileName, builtFile, programFolder)
        , m_entrySymbol(entrySymbol)
        , m_logCategory(logCategory)
        , m_name(name)
        , m_consequence(consequence)
        , m_openedHook(opened)
    {}

    ModuleTable(const ModuleTable&) = delete;
    ModuleTable& operator=(const ModuleTable&) = delete;

    // The module's file for the program's folder, empty when there is none.
    QString path() const
    {
        const QMutexLocker locker(&m_mutex);
        return m_module.path();
    }

    const Table* get()
    {
        if (m_tried.load(std::memory_order_acquire)) {
            return m_table;
        }
        const QMutexLocker locker(&m_mutex);
        if (!m_tried.load(std::memory_order_relaxed)) {
            if (m_module.open(m_entrySymbol) == ProgramModule::Result::Opened) {
                using EntryFunction = const Table* (*)();
                m_table = reinterpret_cast<EntryFunction>(m_module.entry())();
            }
            if (m_table == nullptr) {
                QString line = m_module.failure(m_name);
                if (!m_consequence.isEmpty()) {
                    line += QStringLiteral(": ") + m_consequence;
                }
                log(m_logCategory, LogLevel::Error, 0, line);
            } else if (m_openedHook != nullptr) {
                m_openedHook(*m_table);
            }
            m_tried.store(true, std::memory_order_release);
        }
        return m_table;
    }

private:
    mutable QMutex m_mutex;
    ProgramModule m_module;
    const char* m_entrySymbol;
    const char* m_logCategory;
    QString m_name;
    QString m_consequence;
    Opened m_openedHook;
    const Table* m_table = nullptr;
    std::atomic<bool> m_tried{false};
};

} // namespace cvd
