#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>

// An offer's text as its session part and its media sections, each line with its "\r\n", for a
// test to change as a peer could.
struct SdpSections
{
    QString session;
    QStringList media;

    explicit SdpSections(const QString& text)
    {
        for (const QString& line : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
            if (line.startsWith(QLatin1String("m="))) {
                media.append(QString());
            }
            (media.isEmpty() ? session : media.last()) += line + QStringLiteral("\r\n");
        }
    }

    QString text() const { return session + media.join(QString()); }

    // The first media section of the kind, -1 without one.
    int sectionOf(const QString& kind) const
    {
        for (qsizetype i = 0; i < media.size(); ++i) {
            if (media[i].startsWith(QStringLiteral("m=") + kind + QLatin1Char(' '))) {
                return int(i);
            }
        }
        return -1;
    }

    void dropBundle()
    {
        QStringList lines = session.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        lines.removeIf([](const QString& line) { return line.startsWith(QLatin1String("a=group:")); });
        session = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    }

    void joinBundle(const QString& mid)
    {
        session.replace(QRegularExpression(QStringLiteral("(a=group:BUNDLE[^\r]*)")),
                        QStringLiteral("\\1 ") + mid);
    }

    // A copy of the section with a mid of its own, which joins the bundle, or else with ICE
    // credentials of its own too.
    void addCopy(int section, int number, bool bundled)
    {
        const QString mid = QStringLiteral("copy%1").arg(number);
        QString copy = withValue(media[section], QStringLiteral("a=mid:"), mid);
        if (bundled) {
            joinBundle(mid);
        } else {
            copy = withValue(copy, QStringLiteral("a=ice-ufrag:"), QStringLiteral("ufrag%1").arg(number));
            copy = withValue(copy, QStringLiteral("a=ice-pwd:"),
                             QStringLiteral("password%1").arg(number).leftJustified(24, QLatin1Char('x')));
        }
        media.append(copy);
    }

    // The section with the value of its attribute line replaced.
    static QString withValue(const QString& section, const QString& attribute, const QString& value)
    {
        QString result = section;
        result.replace(QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(attribute) +
                                              QStringLiteral("[^\r]*"),
                                          QRegularExpression::MultilineOption),
                       attribute + value);
        return result;
    }
};

// The offer with no BUNDLE group and its video section repeated, each copy with a mid and ICE
// credentials of its own, to so many media lines: webrtcbin gives each a transport of its own.
inline QString videoRepeatedWithoutBundle(const QString& offer, int lines)
{
    SdpSections sdp(offer);
    sdp.dropBundle();
    const int video = sdp.sectionOf(QStringLiteral("video"));
    for (int copy = 1; sdp.media.size() < lines; ++copy) {
        sdp.addCopy(video, copy, false);
    }
    return sdp.text();
}
