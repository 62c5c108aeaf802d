#pragma once

#include <QString>

namespace cvd::calls {

// The JSON texts in which offers, answers and ICE candidates travel between clients through the
// server: compact, members in ascending order of their names.
namespace payload {

// {"isOffer":…,"sdpMessage":…,"tieBreaker":""}
QString description(const QString& sdp, bool isOffer);
// {"sdpCandidateAttribute":…,"sdpMediaIndex":…}
QString candidate(const QString& attribute, qint32 mediaIndex);

// The SDP of an offer or answer; empty unless "sdpMessage" is a JSON string.
QString sdpOf(const QString& payload);

struct Candidate
{
    QString attribute;
    qint32 mediaIndex = 0;
};
// Accepted when "sdpCandidateAttribute" is a string and "sdpMediaIndex" is present; an index that
// is not a number reads 0.
bool parseCandidate(const QString& payload, Candidate* candidate);

// The text of an SDP or a payload fit for the log: ICE passwords and fingerprints hidden, and the
// addresses of candidates and connection lines replaced.
QString redacted(const QString& text);

} // namespace payload

} // namespace cvd::calls
