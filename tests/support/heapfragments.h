#pragma once

#include <QFile>

#include <memory>
#include <vector>

// A heap left fragmented: 64 MiB of small blocks written and freed, each after a small block that
// stays, so the allocator cannot give them back from the top of its heap. The resident size
// stays up until the free pages are handed back.
class HeapFragments
{
public:
    static constexpr size_t Freed = size_t(64) << 20;
    // Whether the heap is the C library's: a sanitizer's allocator keeps freed blocks in a
    // quarantine of its own, which nothing hands back to the system.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    static constexpr bool CLibraryHeap = false;
#else
    static constexpr bool CLibraryHeap = true;
#endif

    HeapFragments()
    {
        constexpr size_t Block = 16 * 1024;
        std::vector<std::unique_ptr<char[]>> freed;
        for (size_t done = 0; done < Freed; done += Block) {
            freed.emplace_back(new char[Block]);
            std::fill_n(freed.back().get(), Block, char(1));
            m_kept.emplace_back(new char[16]);
        }
    }

    // The process's resident size in bytes, 0 when unknown.
    static size_t residentBytes()
    {
        QFile statm(QStringLiteral("/proc/self/statm"));
        if (!statm.open(QIODevice::ReadOnly)) {
            return 0;
        }
        const QList<QByteArray> fields = statm.readAll().split(' ');
        return fields.size() > 1 ? size_t(fields[1].toULongLong()) * 4096 : 0;
    }

private:
    std::vector<std::unique_ptr<char[]>> m_kept;
};
