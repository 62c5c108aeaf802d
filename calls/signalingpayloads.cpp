/*
 * Builds and reads the JSON texts of call signalling and makes texts fit for the log. The builders
 * fill an object and pass it to one compact serialiser; the readers share one lenient parser, so a
 * failed parse looks to them like a missing member. Redaction walks the decoded tree when the text
 * is JSON and otherwise runs its patterns over the raw text.
 */
#include "calls/signalingpayloads.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace cvd::calls::payload {

namespace {

QString compact(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QJsonObject objectOf(const QString& payload)
{
    const QJsonDocument document = QJsonDocument::fromJson(payload.toUtf8());
    return document.isObject() ? document.object() : QJsonObject();
}

// Secrets of the DTLS and ICE handshakes to the end of their line, and IPv4 and IPv6 addresses
// wherever they stand (candidates, c= and rtcp lines, raddr). In an encoded JSON string a line
// ends at an escaped line break or the string's end; other escapes stand for the secret's own
// characters.
QString redactedText(const QString& text, bool encoded)
{
    static const QRegularExpression lineSecrets(QStringLiteral("(a=(?:ice-pwd|fingerprint):)[^\\r\\n]*"));
    // In a=ice-pwd:ab\/cd\r\n with its escapes still written out, the match takes ab, the pair \/
    // and cd, then stops before \r, so the next SDP line survives.
    static const QRegularExpression encodedSecrets(
        QStringLiteral("(a=(?:ice-pwd|fingerprint):)(?:[^\\r\\n\"\\\\]|\\\\[^rn])*"));
    static const QRegularExpression ipv4(QStringLiteral("\\b\\d{1,3}(?:\\.\\d{1,3}){3}\\b"));
    // Two colons are enough, so ::1 matches, and so does a time such as 12:30:45.
    static const QRegularExpression ipv6(
        QStringLiteral("(?<![\\w:])(?:[0-9A-Fa-f]{0,4}:){2,7}[0-9A-Fa-f]{0,4}(?![\\w:])"));
    QString result = text;
    result.replace(encoded ? encodedSecrets : lineSecrets, QStringLiteral("\\1<hidden>"));
    result.replace(ipv4, QStringLiteral("x.x.x.x"));
    result.replace(ipv6, QStringLiteral("x:x"));
    return result;
}

QJsonValue redactedValue(const QJsonValue& value)
{
    if (value.isString()) {
        return redactedText(value.toString(), false);
    }
    if (value.isObject()) {
        QJsonObject object;
        const QJsonObject source = value.toObject();
        for (auto it = source.begin(); it != source.end(); ++it) {
            // Names are redacted too; two that become equal leave one member in the result.
            object.insert(redactedText(it.key(), false), redactedValue(it.value()));
        }
        return object;
    }
    if (value.isArray()) {
        QJsonArray array;
        for (const QJsonValue& item : value.toArray()) {
            array.append(redactedValue(item));
        }
        return array;
    }
    return value;
}

} // namespace

QString description(const QString& sdp, bool isOffer)
{
    QJsonObject object;
    object.insert(QStringLiteral("isOffer"), isOffer);
    object.insert(QStringLiteral("sdpMessage"), sdp);
    object.insert(QStringLiteral("tieBreaker"), QString());
    return compact(object);
}

QString candidate(const QString& attribute, qint32 mediaIndex)
{
    QJsonObject object;
    object.insert(QStringLiteral("sdpCandidateAttribute"), attribute);
    object.insert(QStringLiteral("sdpMediaIndex"), mediaIndex);
    return compact(object);
}

QString sdpOf(const QString& payload)
{
    const QJsonValue sdp = objectOf(payload).value(QStringLiteral("sdpMessage"));
    return sdp.isString() ? sdp.toString() : QString();
}

bool parseCandidate(const QString& payload, Candidate* candidate)
{
    const QJsonObject object = objectOf(payload);
    const QJsonValue attribute = object.value(QStringLiteral("sdpCandidateAttribute"));
    if (!attribute.isString() || !object.contains(QStringLiteral("sdpMediaIndex"))) {
        return false;
    }
    // Both members are checked before the first write, so a rejected payload leaves the caller's
    // struct untouched. A fractional index such as 1.5 also reads 0.
    candidate->attribute = attribute.toString();
    candidate->mediaIndex = object.value(QStringLiteral("sdpMediaIndex")).toInt(0);
    return true;
}

QString redacted(const QString& text)
{
    // JSON may write any character as an escape: a whole JSON text is redacted as decoded.
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        // Bare SDP and a cut-off payload both end up here. The encoded pattern suits either, as it
        // stops at real line breaks as well as escaped ones.
        return redactedText(text, true);
    }
    const QJsonDocument clean = document.isArray()
                                    ? QJsonDocument(redactedValue(document.array()).toArray())
                                    : QJsonDocument(redactedValue(document.object()).toObject());
    return QString::fromUtf8(clean.toJson(QJsonDocument::Compact));
}

} // namespace cvd::calls::payload
