#pragma once

#include <QChar>

namespace cvd::gui {

// A half-open range of positions in a rich text; {0, 0xFFFF} is the whole text.
struct TextRange
{
    quint16 from = 0;
    quint16 to = 0;

    bool operator==(const TextRange&) const = default;
};

inline constexpr TextRange AllTextRange{0, 0xFFFF};

enum class SelectionUnit
{
    Character = 1,
    Word = 2,
    Paragraph = 3,
};

enum class LinkCopyMode
{
    ShownText = 0,
    RestoreAddress = 1,
    RestoreOrAppendAddress = 2,
};

// The characters at which a word selection ends.
bool isSelectionSeparator(QChar ch);

} // namespace cvd::gui
