/*
 * Keeps one shared pointer to the installed lookup, null until setInstance is called; replacing it
 * deletes nothing.
 */
#include "base/history/emojilookup.h"

namespace cvd::base {

namespace {

const EmojiLookup*& current()
{
    static const EmojiLookup* lookup = nullptr;
    return lookup;
}

} // namespace

const EmojiLookup* EmojiLookup::instance()
{
    return current();
}

void EmojiLookup::setInstance(const EmojiLookup* lookup)
{
    current() = lookup;
}

} // namespace cvd::base
