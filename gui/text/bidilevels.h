#pragma once

#include <QChar>

namespace cvd::gui {

// The embedding state of one resolution: explicit embeddings and overrides up to level 61.
struct BidiEmbeddingState
{
    static constexpr int MaxDepth = 61;

    struct Saved
    {
        quint8 level = 0;
        bool override = false;
    };

    explicit BidiEmbeddingState(bool rightToLeft)
        : base(rightToLeft ? QChar::DirR : QChar::DirL)
        , level(rightToLeft ? 1 : 0)
    {}

    QChar::Direction base;
    unsigned level;
    bool override = false;
    Saved stack[MaxDepth];
    int count = 0;
};

// Resolves the embedding level of each of length units in one pass, classes[i] being the
// bidirectional class of unit i (the units of emoji and boxes counted as common separators).
// Returns whether the paragraph needs reordering.
bool resolveBidiLevels(quint8* levels, const QChar::Direction* classes, int length,
                       BidiEmbeddingState& state);

} // namespace cvd::gui
