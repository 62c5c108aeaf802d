/*
 * Hands out one shared record, with font and metrics, for each combination of pixel size, flags
 * and family index. A StyleFont constructor calls lookupFont, which searches the cache and, on a
 * miss, builds the record through makeFont. The registry translates family names to indexes and
 * holds the substitutes that makeFont applies. Both tables are guarded by one mutex. The families
 * loader has to be set before the first font is made, because cached records are not rebuilt.
 */
#include "gui/style/stylefont.h"

#include <QHash>
#include <QMutexLocker>
#include <QRecursiveMutex>
#include <QStringList>

#include <functional>

namespace cvd::gui {

namespace {

struct FamilyRegistry
{
    // A name's position is its family index, so the order must stay and new names go at the end.
    QStringList names{QStringLiteral("Open Sans"), QStringLiteral("Open Sans Semibold")};
    QHash<QString, int> indexes;
    // Family index -> the family and weight that stand in for it.
    QHash<int, QPair<QString, int>> substitutes;
    std::function<void()> loader;
    bool loaded = false;
};

// The families and the font cache are shared by every thread that makes a font.
QRecursiveMutex& fontsMutex()
{
    // Recursive because lookupFont holds it while makeFont, familyName and the loader's own calls
    // lock it again on the same thread.
    static QRecursiveMutex mutex;
    return mutex;
}

FamilyRegistry& families()
{
    static FamilyRegistry registry;
    return registry;
}

// Never destroyed: the fonts are shared by every StyleFont, the static ones included, until the
// process ends.
QHash<quint32, StyleFontData*>& fontCache()
{
    static auto* cache = new QHash<quint32, StyleFontData*>;
    return *cache;
}

QFont makeFont(int pixelSize, int flags, int family)
{
    QMutexLocker locker(&fontsMutex());
    const auto substitute = families().substitutes.constFind(family);
    const bool substituted = substitute != families().substitutes.constEnd();
    QFont font(substituted ? substitute->first : StyleFont::familyName(family));
    if (substituted) {
        font.setWeight(QFont::Weight(substitute->second));
    }
    font.setPixelSize(pixelSize);
    // Bold comes after the substitute's weight and overrides it. Calling setBold(false) for the
    // other fonts would reset a semibold substitute to normal weight, so the call is made only for
    // the flag.
    if (flags & StyleFontData::Bold) {
        font.setBold(true);
    }
    font.setItalic(flags & StyleFontData::Italic);
    font.setUnderline(flags & StyleFontData::Underline);
    font.setStyleStrategy(QFont::PreferQuality);
    return font;
}

StyleFontData* lookupFont(int pixelSize, int flags, int family, const std::array<StyleFontData*, 8>& variants)
{
    // Flags take the low 3 bits, the size the next 10 and the family the rest: size 13, Bold,
    // family 1 gives (13 | 1024) << 3 | 1 = 8297.
    const quint32 key = quint32(flags) | (quint32(pixelSize) | quint32(family) << 10) << 3;
    // Held from the search to the insertion, so two threads cannot make two records for one key;
    // StyleFont compares fonts by record pointer.
    QMutexLocker locker(&fontsMutex());
    auto& cache = fontCache();
    auto it = cache.constFind(key);
    if (it != cache.constEnd()) {
        return it.value();
    }
    // The loader runs before the record is built because makeFont reads the substitutes it may
    // set. With no loader set, loaded stays false, so one set later still gets its run.
    if (FamilyRegistry& registry = families(); !registry.loaded && registry.loader) {
        // Set before the call, so that a loader which makes a font itself does not start the
        // loader again.
        registry.loaded = true;
        registry.loader();
    }
    auto* data = new StyleFontData(pixelSize, flags, family, variants);
    cache.insert(key, data);
    return data;
}

} // namespace

// The initialisers follow the declaration order in the struct: the metrics need the finished font,
// and the widths and heights need the metrics.
StyleFontData::StyleFontData(int size, int fontFlags, int familyIndex,
                             const std::array<StyleFontData*, 8>& table)
    : font(makeFont(size, fontFlags, familyIndex))
    , metrics(font)
    , height(metrics.height())
    , ascent(metrics.ascent())
    , descent(metrics.descent())
    , spaceWidth(metrics.horizontalAdvance(QLatin1Char(' ')))
    , ellipsisWidth(3 * metrics.horizontalAdvance(QLatin1Char('.')))
    , variants(table)
    , pixelSize(size)
    , flags(fontFlags)
    , family(familyIndex)
{
    // The table copied from a sibling brings the variants known so far; this record then enters
    // itself.
    variants[size_t(flags & 7)] = this;
}

// Looks in the record's own table first and asks the cache only for an empty slot. The result is
// stored through the reference, so the next request for the same flags needs no lock.
const StyleFontData* StyleFontData::variant(int wantedFlags) const
{
    StyleFontData*& slot = variants[size_t(wantedFlags & 7)];
    if (!slot) {
        slot = lookupFont(pixelSize, wantedFlags, family, variants);
    }
    return slot;
}

const StyleFontData* StyleFontData::bold(bool on) const
{
    // Only the one bit changes: bold(true) on Italic (2) asks for 3, and bold(false) on 3 asks for
    // 2. Asking for the current state returns this record.
    return variant(on ? flags | Bold : flags & ~Bold);
}

const StyleFontData* StyleFontData::italic(bool on) const
{
    return variant(on ? flags | Italic : flags & ~Italic);
}

const StyleFontData* StyleFontData::underline(bool on) const
{
    return variant(on ? flags | Underline : flags & ~Underline);
}

StyleFont::StyleFont(int pixelSize, int flags, int family)
    : m_data(lookupFont(pixelSize, flags, family, {}))
{}

StyleFont::StyleFont(int pixelSize, int flags, const QString& familyName)
    : StyleFont(pixelSize, flags, familyIndex(familyName))
{}

int StyleFont::familyIndex(const QString& name)
{
    QMutexLocker locker(&fontsMutex());
    auto& registry = families();
    // Built from the starting names on the first call; later names are added to both containers to
    // keep them in step.
    if (registry.indexes.isEmpty()) {
        for (int i = 0; i < registry.names.size(); ++i) {
            registry.indexes.insert(registry.names.at(i), i);
        }
    }
    auto it = registry.indexes.constFind(name);
    if (it != registry.indexes.constEnd()) {
        return it.value();
    }
    registry.names.append(name);
    // With the two starting names, the first unknown name gets index 2.
    const int index = int(registry.names.size()) - 1;
    registry.indexes.insert(name, index);
    return index;
}

void StyleFont::setFamilySubstitute(int index, const QString& family, int weight)
{
    QMutexLocker locker(&fontsMutex());
    families().substitutes.insert(index, {family, weight});
}

// A loader set after an earlier one has run is stored but not called, since loaded stays true.
void StyleFont::setFamiliesLoader(std::function<void()> loader)
{
    QMutexLocker locker(&fontsMutex());
    families().loader = std::move(loader);
}

// Returns a copy, which stays valid after the lock is gone even if the list grows. An index out of
// range, such as -1, gives an empty string.
QString StyleFont::familyName(int index)
{
    QMutexLocker locker(&fontsMutex());
    const auto& names = families().names;
    return index >= 0 && index < names.size() ? names.at(index) : QString();
}

} // namespace cvd::gui
