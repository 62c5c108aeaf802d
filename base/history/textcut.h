#pragma once

#include <QString>

namespace cvd::base {

// The length of the text's first part of at most limit UTF-16 units that ends between two
// characters: a surrogate pair at the cut stays whole in the part that follows.
qsizetype wholeCharsLength(const QString& text, qsizetype limit);

} // namespace cvd::base
