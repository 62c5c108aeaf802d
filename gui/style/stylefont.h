#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QString>

#include <array>
#include <functional>

namespace cvd::gui {

// One distinct font with its ready metrics; cached for the life of the process.
struct StyleFontData
{
    enum Flag : int
    {
        Bold = 1,
        Italic = 2,
        Underline = 4,
    };

    StyleFontData(int pixelSize, int flags, int family, const std::array<StyleFontData*, 8>& variants);

    const StyleFontData* bold(bool on) const;
    const StyleFontData* italic(bool on) const;
    const StyleFontData* underline(bool on) const;

    int familyIndex() const { return family; }
    int fontFlags() const { return flags; }

    QFont font;
    QFontMetrics metrics;
    int height;
    int ascent;
    int descent;
    int spaceWidth;
    int ellipsisWidth;
    // Variants by flag combination; a record's own slot points at itself.
    mutable std::array<StyleFontData*, 8> variants;
    int pixelSize;
    int flags;
    int family;

private:
    const StyleFontData* variant(int wantedFlags) const;
};

// A font handle: a pointer into the font cache, null for no font.
class StyleFont
{
public:
    StyleFont() = default;
    StyleFont(int pixelSize, int flags, int family);
    StyleFont(int pixelSize, int flags, const QString& familyName);
    StyleFont(const StyleFontData* data)
        : m_data(data)
    {}

    bool isNull() const { return m_data == nullptr; }
    const StyleFontData* operator->() const { return m_data; }
    const StyleFontData* data() const { return m_data; }
    bool operator==(const StyleFont& other) const { return m_data == other.m_data; }

    // Pixel sizes take 10 bits of the cache key.
    static constexpr int MaxPixelSize = 1023;

    // The index of a family name, registering an unknown name as a new family.
    static int familyIndex(const QString& name);
    static QString familyName(int index);
    // Makes the fonts of a family index use another family at a weight; set before they are made.
    static void setFamilySubstitute(int index, const QString& family, int weight);
    // Runs once, before the first font of the process is made: the families it adds are there for
    // every font.
    static void setFamiliesLoader(std::function<void()> loader);

private:
    const StyleFontData* m_data = nullptr;
};

} // namespace cvd::gui
