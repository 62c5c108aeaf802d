#include "core/freedmemory.h"
#include "tests/support/heapfragments.h"

#include <QTest>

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
        QVERIFY(before > HeapFragments::Freed);
        QVERIFY(cvd::releaseFreedMemory());
        QVERIFY2(HeapFragments::residentBytes() + HeapFragments::Freed / 2 < before,
                 qPrintable(QString::number(HeapFragments::residentBytes())));
    }
};

QTEST_GUILESS_MAIN(TestFreedMemory)
#include "tst_freedmemory.moc"
