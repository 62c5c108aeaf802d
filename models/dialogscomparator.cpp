#include "models/dialogscomparator.h"

namespace cvd {

bool operator<(const DialogsComparator& a, const DialogsComparator& b)
{
    if (a.group != b.group) {
        return a.group < b.group;
    }
    if (a.group != 0) {
        return a.value < b.value;
    }
    if (a.value != b.value) {
        return a.value > b.value;
    }
    if (const int byTitle = a.title.compare(b.title, Qt::CaseInsensitive); byTitle != 0) {
        return byTitle < 0;
    }
    return a.peer < b.peer;
}

} // namespace cvd
