/*
 * Checks that memory freed by the program is merged by the allocator and handed back to the
 * system. Both tests read process-wide figures, so they measure differences or start by clearing
 * what earlier work left. They are skipped where the C library's heap is not in use.
 */
#include "core/freedmemory.h"
#include "tests/support/heapfragments.h"

#include <QTest>

#include <malloc.h>

#include <memory>
#include <vector>

class TestFreedMemory : public QObject
{
    Q_OBJECT

private slots:
    // What a burst of work freed stays resident until it is handed back.
    void freedPagesGoBackToTheSystem()
    {
        if (!HeapFragments::CLibraryHeap) {
            QSKIP("the sanitizer's allocator keeps what is freed");
        }
        const HeapFragments fragments;
        const size_t before = HeapFragments::residentBytes();
        // Makes sure the fragments really are resident; otherwise the drop below would prove
        // nothing.
        QVERIFY(before > HeapFragments::Freed);
        QVERIFY(cvd::releaseFreedMemory());
        // Half of the freed amount is enough, as other allocations and partly used pages blur the
        // figure.
        QVERIFY2(HeapFragments::residentBytes() + HeapFragments::Freed / 2 < before,
                 qPrintable(QString::number(HeapFragments::residentBytes())));
    }

    // Small blocks freed wait in the allocator's fast bins, unmerged, until a merge.
    void smallBlocksFreedAreMerged()
    {
        if (!HeapFragments::CLibraryHeap) {
            QSKIP("the sanitizer's allocator keeps what is freed");
        }
        std::vector<std::unique_ptr<char[]>> freed;
        std::vector<std::unique_ptr<char[]>> kept;
        for (int i = 0; i < 20000; ++i) {
            freed.emplace_back(new char[64]);
            // A kept block after each freed one stops neighbours from merging with each other.
            kept.emplace_back(new char[64]);
        }
        // Empties the fast bins first, so that the next figure comes from the blocks freed here.
        cvd::mergeFreedBlocks();
        freed.clear();
        QVERIFY(mallinfo2().fsmblks > 20000 * 32);
        cvd::mergeFreedBlocks();
        QCOMPARE(mallinfo2().fsmblks, size_t(0));
    }
};

QTEST_GUILESS_MAIN(TestFreedMemory)
#include "tst_freedmemory.moc"
