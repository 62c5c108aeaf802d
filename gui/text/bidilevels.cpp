#include "gui/text/bidilevels.h"

namespace cvd::gui {

namespace {

bool isNeutralLike(QChar::Direction c)
{
    switch (c) {
    case QChar::DirES:
    case QChar::DirET:
    case QChar::DirCS:
    case QChar::DirB:
    case QChar::DirS:
    case QChar::DirWS:
    case QChar::DirON:
    case QChar::DirBN:
        return true;
    default:
        return false;
    }
}

bool isStrongOrNumber(QChar::Direction c)
{
    return c == QChar::DirL || c == QChar::DirR || c == QChar::DirAL || c == QChar::DirEN ||
           c == QChar::DirAN;
}

class Resolver
{
public:
    Resolver(quint8* levels, const QChar::Direction* classes, int length, BidiEmbeddingState& state)
        : m_levels(levels)
        , m_classes(classes)
        , m_length(length)
        , m_state(state)
    {}

    bool run();

private:
    QChar::Direction classAt(int i) const { return i >= m_length ? m_state.base : m_classes[i]; }
    QChar::Direction embedding(unsigned level) const { return level & 1 ? QChar::DirR : QChar::DirL; }

    // Gives the pending run its level for direction d and starts the next run after it.
    void close(QChar::Direction d)
    {
        if (m_runStart > m_runEnd) {
            return;
        }
        unsigned level = m_state.level;
        if (d != QChar::DirON && !m_state.override) {
            if (!(level & 1)) {
                level += d == QChar::DirR ? 1 : (d == QChar::DirEN || d == QChar::DirAN) ? 2 : 0;
            } else if (d == QChar::DirL || d == QChar::DirEN || d == QChar::DirAN) {
                level += 1;
            }
        }
        const int last = m_runEnd < m_length ? m_runEnd : m_length - 1;
        for (int k = m_runStart; k <= last; ++k) {
            m_levels[k] = quint8(level);
        }
        ++m_runEnd;
        m_runStart = m_runEnd;
    }

    // Boundary neutrals take the level before them.
    QChar::Direction absorb()
    {
        const quint8 level = m_runStart > 0 ? m_levels[m_runStart - 1] : quint8(m_state.level);
        while (m_runStart < m_length && classAt(m_runStart) == QChar::DirBN) {
            m_levels[m_runStart++] = level;
        }
        m_runEnd = m_runStart;
        return m_runStart < m_length ? classAt(m_runStart) : m_state.base;
    }

    void onLeft(int i);
    void onRight(int i, QChar::Direction c);
    void onEuropean(int i);
    void onArabic(int i);
    void onNumberAfterNeutral(int i, QChar::Direction number);
    void onEmbedding(int i, QChar::Direction c);
    void onPop(int i);
    void updateLastClass(QChar::Direction counted);

    quint8* m_levels;
    const QChar::Direction* m_classes;
    int m_length;
    BidiEmbeddingState& m_state;
    int m_runStart = 0;
    int m_runEnd = -1;
    bool m_hasBidi = false;
    QChar::Direction m_lastClass = QChar::DirL;
    QChar::Direction m_lastStrong = QChar::DirL;
    QChar::Direction m_runDirection = QChar::DirON;
    QChar::Direction m_endClass = QChar::DirON;
};

void Resolver::onLeft(int i)
{
    if (m_runDirection == QChar::DirON) {
        m_runDirection = QChar::DirL;
    }
    switch (m_lastClass) {
    case QChar::DirL:
        m_runEnd = i;
        m_endClass = QChar::DirL;
        break;
    case QChar::DirR:
    case QChar::DirAL:
    case QChar::DirEN:
    case QChar::DirAN:
        m_endClass = m_runDirection;
        if (m_runEnd >= 0) {
            close(m_runDirection);
            m_runDirection = m_endClass = absorb();
        } else {
            m_runEnd = i;
        }
        break;
    default:
        if (!isNeutralLike(m_lastClass)) {
            break;
        }
        if (m_runDirection == QChar::DirL) {
            m_runEnd = i;
            m_endClass = QChar::DirL;
        } else if (m_state.level & 1) {
            if (m_endClass != QChar::DirR) {
                close(m_runDirection);
                m_runDirection = QChar::DirR;
            }
            m_runEnd = i - 1;
            close(m_runDirection);
            m_runDirection = m_endClass = absorb();
        } else if (m_endClass != QChar::DirL) {
            close(m_runDirection);
            m_endClass = QChar::DirON;
            m_runDirection = QChar::DirL;
        } else {
            m_runEnd = i;
            m_endClass = QChar::DirL;
        }
        break;
    }
    m_lastStrong = QChar::DirL;
}

void Resolver::onRight(int i, QChar::Direction c)
{
    m_hasBidi = true;
    if (m_runDirection == QChar::DirON) {
        m_runDirection = QChar::DirR;
    }
    switch (m_lastClass) {
    case QChar::DirL:
    case QChar::DirEN:
    case QChar::DirAN:
        if (m_runEnd >= 0) {
            close(m_runDirection);
        }
        [[fallthrough]];
    case QChar::DirR:
    case QChar::DirAL:
        m_runDirection = QChar::DirR;
        m_runEnd = i;
        m_endClass = QChar::DirR;
        break;
    default:
        if (!isNeutralLike(m_lastClass)) {
            break;
        }
        if (m_endClass == QChar::DirR || m_endClass == QChar::DirAL) {
            m_runEnd = i;
            m_endClass = QChar::DirR;
        } else if ((m_state.level & 1) || m_lastStrong == QChar::DirR || m_lastStrong == QChar::DirAL) {
            close(m_runDirection);
            m_runDirection = QChar::DirR;
            m_endClass = QChar::DirON;
            m_runEnd = i;
        } else {
            m_runEnd = i - 1;
            close(m_runDirection);
            m_runDirection = QChar::DirR;
            m_endClass = QChar::DirON;
        }
        break;
    }
    m_lastStrong = c;
}

// A number after a neutral: joins an adjacent run or starts a number run of its own.
void Resolver::onNumberAfterNeutral(int i, QChar::Direction number)
{
    if (m_endClass == QChar::DirR) {
        m_runEnd = i - 1;
        close(m_runDirection);
        m_endClass = number;
        m_runDirection = QChar::DirAN;
    } else if (m_endClass == QChar::DirL || (m_endClass == QChar::DirEN && m_lastStrong == QChar::DirL) ||
               m_runDirection == QChar::DirL) {
        m_runEnd = i;
        m_endClass = number;
    } else {
        close(m_runDirection);
        m_runEnd = i - 1;
        close(QChar::DirR);
        m_endClass = number == QChar::DirEN ? QChar::DirON : QChar::DirAN;
        m_runDirection = QChar::DirAN;
    }
}

void Resolver::onEuropean(int i)
{
    if (m_runDirection == QChar::DirON) {
        m_runDirection = m_lastStrong == QChar::DirL ? QChar::DirL : QChar::DirEN;
    }
    switch (m_lastClass) {
    case QChar::DirET:
        if (m_lastStrong == QChar::DirR) {
            close(m_runDirection);
            m_runDirection = QChar::DirAN;
        }
        [[fallthrough]];
    case QChar::DirEN:
    case QChar::DirL:
        m_runEnd = i;
        m_endClass = QChar::DirEN;
        break;
    case QChar::DirR:
    case QChar::DirAL:
    case QChar::DirAN:
        if (m_runEnd >= 0) {
            close(m_runDirection);
        } else {
            m_runEnd = i;
        }
        m_endClass = QChar::DirEN;
        m_runDirection = QChar::DirAN;
        break;
    case QChar::DirES:
    case QChar::DirCS:
        if (m_endClass == QChar::DirEN || m_runDirection == QChar::DirAN) {
            m_runEnd = i;
            break;
        }
        onNumberAfterNeutral(i, QChar::DirEN);
        break;
    case QChar::DirB:
    case QChar::DirS:
    case QChar::DirWS:
    case QChar::DirON:
    case QChar::DirBN:
        onNumberAfterNeutral(i, QChar::DirEN);
        break;
    default:
        break;
    }
}

void Resolver::onArabic(int i)
{
    m_hasBidi = true;
    if (m_runDirection == QChar::DirON) {
        m_runDirection = QChar::DirAN;
    }
    switch (m_lastClass) {
    case QChar::DirL:
    case QChar::DirAN:
        m_runEnd = i;
        m_endClass = QChar::DirAN;
        break;
    case QChar::DirR:
    case QChar::DirAL:
    case QChar::DirEN:
        if (m_runEnd >= 0) {
            close(m_runDirection);
        } else {
            m_runEnd = i;
        }
        m_runDirection = QChar::DirAN;
        m_endClass = QChar::DirAN;
        break;
    case QChar::DirCS:
        if (m_endClass == QChar::DirAN) {
            m_runEnd = i;
            break;
        }
        onNumberAfterNeutral(i, QChar::DirAN);
        break;
    case QChar::DirES:
    case QChar::DirET:
    case QChar::DirB:
    case QChar::DirS:
    case QChar::DirWS:
    case QChar::DirON:
    case QChar::DirBN:
        onNumberAfterNeutral(i, QChar::DirAN);
        break;
    default:
        break;
    }
}

void Resolver::onEmbedding(int i, QChar::Direction c)
{
    const bool rightToLeft = c == QChar::DirRLE || c == QChar::DirRLO;
    const bool override = c == QChar::DirLRO || c == QChar::DirRLO;
    if (rightToLeft) {
        m_hasBidi = true;
    }
    const unsigned level = rightToLeft ? ((m_state.level + 1) | 1) : ((m_state.level + 2) & ~1u);
    if (level > unsigned(BidiEmbeddingState::MaxDepth)) {
        return;
    }
    m_runEnd = i - 1;
    close(m_runDirection);
    m_runEnd = i;
    m_state.stack[m_state.count++] = {quint8(m_state.level), m_state.override};
    m_state.level = level;
    m_state.override = override;
    m_runDirection = m_endClass = m_lastStrong = rightToLeft ? QChar::DirR : QChar::DirL;
}

void Resolver::onPop(int i)
{
    if (m_state.count == 0) {
        return;
    }
    const QChar::Direction current = embedding(m_state.level);
    if (m_runDirection != current) {
        m_runEnd = i - 1;
        close(m_runDirection);
        m_runDirection = current;
    }
    m_runEnd = i;
    close(m_runDirection);
    const BidiEmbeddingState::Saved saved = m_state.stack[--m_state.count];
    m_state.level = saved.level;
    m_state.override = saved.override;
    m_endClass = QChar::DirON;
    m_lastStrong = embedding(m_state.level);
    m_runDirection = m_state.override ? m_lastStrong : QChar::DirON;
}

void Resolver::updateLastClass(QChar::Direction counted)
{
    switch (counted) {
    case QChar::DirEN:
        m_lastClass = m_lastClass == QChar::DirL ? QChar::DirL : QChar::DirEN;
        break;
    case QChar::DirLRE:
    case QChar::DirLRO:
        m_lastClass = QChar::DirL;
        break;
    case QChar::DirRLE:
    case QChar::DirRLO:
        m_lastClass = QChar::DirR;
        break;
    case QChar::DirES:
    case QChar::DirET:
    case QChar::DirCS:
    case QChar::DirS:
    case QChar::DirWS:
    case QChar::DirON:
        m_lastClass = isStrongOrNumber(m_lastClass) ? counted : QChar::DirON;
        break;
    case QChar::DirNSM:
    case QChar::DirBN:
        break;
    default:
        m_lastClass = counted;
        break;
    }
}

bool Resolver::run()
{
    m_hasBidi = m_state.base == QChar::DirR;
    m_lastClass = m_lastStrong = m_state.base;
    const QChar::Direction first = classAt(0);
    if (first == QChar::DirL || first == QChar::DirR || first == QChar::DirEN || first == QChar::DirAN) {
        m_runDirection = QChar::DirON;
        m_endClass = first;
    } else {
        m_runDirection = m_state.base;
        m_endClass = QChar::DirON;
    }
    for (int i = 0;; ++i) {
        const QChar::Direction c = classAt(i);
        QChar::Direction counted = c;
        switch (c) {
        case QChar::DirL:
            onLeft(i);
            break;
        case QChar::DirR:
        case QChar::DirAL:
            onRight(i, c);
            break;
        case QChar::DirEN:
            if (m_lastStrong == QChar::DirAL) {
                counted = QChar::DirAN;
                onArabic(i);
            } else {
                onEuropean(i);
            }
            break;
        case QChar::DirAN:
            onArabic(i);
            break;
        case QChar::DirET:
            if (m_lastClass == QChar::DirEN) {
                m_runEnd = i;
                m_endClass = QChar::DirEN;
                counted = QChar::DirEN;
            }
            break;
        case QChar::DirNSM:
            if (m_runEnd == i - 1) {
                m_runEnd = i;
            }
            break;
        case QChar::DirLRE:
        case QChar::DirLRO:
        case QChar::DirRLE:
        case QChar::DirRLO:
            onEmbedding(i, c);
            break;
        case QChar::DirPDF:
            onPop(i);
            break;
        default:
            break;
        }
        if (i >= m_length) {
            break;
        }
        updateLastClass(counted);
    }
    m_runEnd = m_length - 1;
    close(m_runDirection);
    return m_hasBidi;
}

} // namespace

bool resolveBidiLevels(quint8* levels, const QChar::Direction* classes, int length, BidiEmbeddingState& state)
{
    return Resolver(levels, classes, length, state).run();
}

} // namespace cvd::gui
