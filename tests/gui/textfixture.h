#pragma once

#include "core/globalconfig.h"
#include "gui/emoji/emojilist.h"
#include "gui/style/guistyle.h"
#include "gui/style/scale.h"
#include "gui/style/themeresources.h"
#include "gui/text/itextblock.h"
#include "gui/text/richtext.h"

#include <QString>
#include <QStringList>

namespace cvd::gui::testing {

// The style at 100 % with its fonts (Open Sans from the resources) and the emoji list.
inline void loadTextStyle()
{
    static bool loaded = false;
    if (loaded) {
        return;
    }
    loaded = true;
    setGuiStyle(1.0f);
    loadStyleResources(guiStyle());
    buildEmojiList();
}

inline StyleFont textFont()
{
    return StyleFont(13, 0, 0);
}

// The blocks as "T0 N1 E2/s1#3": type letter and position, then style flags and link when set.
inline QString describeBlocks(const RichText& text)
{
    QStringList parts;
    for (const ITextBlock* block : text.blocks()) {
        static const char letters[] = "?NTES";
        QString part = QChar::fromLatin1(letters[block->type()]) + QString::number(block->from());
        if (block->styleFlags()) {
            part += QStringLiteral("/s%1").arg(block->styleFlags(), 0, 16);
        }
        if (block->linkIndex()) {
            part += QStringLiteral("#%1").arg(block->linkIndex());
        }
        parts.append(part);
    }
    return parts.join(QLatin1Char(' '));
}

// A command of the inline markup: U+0010, the code, the arguments, U+0010.
inline QString command(char16_t code, std::initializer_list<char16_t> args = {})
{
    QString result(1, QChar(0x10));
    result.append(QChar(code));
    for (char16_t arg : args) {
        result.append(QChar(arg));
    }
    result.append(QChar(0x10));
    return result;
}

} // namespace cvd::gui::testing
