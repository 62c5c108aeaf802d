/*
 * Inflates a stream in memory through zlib, one chunk at a time, and returns either the whole
 * output or nothing. Failures are logged, and after a successful inflateInit2 each way out calls
 * inflateEnd to free zlib's state.
 */
#include "core/gzip.h"

#include "core/applog.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace cvd::gzip {

namespace {

constexpr uInt ChunkSize = 16384;
// 32 + 15: a zlib or gzip header, detected, with a 32 KiB window.
constexpr int WindowBits = 47;

void logError(const char* what, int code)
{
    log(nullptr, LogLevel::Error, 0, what, code);
}

} // namespace

QByteArray uncompress(const QByteArray& data)
{
    // avail_in is a uInt; a longer input would be cut to its low bits.
    if (data.size() > qsizetype(std::numeric_limits<uInt>::max())) {
        logError("gzip::uncompress() input too large, code", Z_BUF_ERROR);
        return {};
    }
    z_stream stream{};
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = uInt(data.size());
    int code = inflateInit2(&stream, WindowBits);
    if (code != Z_OK) {
        logError("gzip::uncompress() inflateInit2 error #", code);
        return {};
    }

    QByteArray out;
    // Only a first guess: 10,000 input bytes reserve 12,000. The cap keeps a large input from
    // reserving beyond the limit.
    out.reserve(std::min<qsizetype>(qsizetype(data.size() * 1.2), MaxUncompressedSize));
    char chunk[ChunkSize];
    do {
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = ChunkSize;
        code = inflate(&stream, Z_NO_FLUSH);
        // Input that runs out gives Z_OK while there is progress, then Z_BUF_ERROR, so the loop
        // ends; empty input comes here at once.
        if (code != Z_OK && code != Z_STREAM_END) {
            // Z_BUF_ERROR here means the input ended before the stream did.
            logError(code == Z_BUF_ERROR ? "gzip::uncompress() truncated stream, inflate error #"
                                         : "gzip::uncompress() inflate error #",
                     code);
            inflateEnd(&stream);
            return {};
        }
        const qsizetype produced = ChunkSize - stream.avail_out;
        // Tested before the append: exactly 8388608 bytes pass, one more gives empty bytes.
        if (out.size() + produced > MaxUncompressedSize) {
            logError("gzip::uncompress() output over the limit, bytes:", int(MaxUncompressedSize));
            inflateEnd(&stream);
            return {};
        }
        out.append(chunk, produced);
    } while (code != Z_STREAM_END);

    inflateEnd(&stream);
    return out;
}

} // namespace cvd::gzip
