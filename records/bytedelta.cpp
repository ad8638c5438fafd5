#include "bytedelta.h"

#include <QByteArrayView>

#include <algorithm>
#include <cstring>

namespace records {
namespace {

// Below this a differing middle is kept as it is: a search costs more than it saves.
constexpr qsizetype kSmallestSearched = 256;
// Bytes looked up to anchor a match inside a differing middle.
constexpr qsizetype kProbeLength = 48;
constexpr int kDeepestSearch = 48;
// How far around the same place a probe is looked for first.
constexpr qsizetype kNearby = 8192;

qsizetype CommonPrefix(const char* a, const char* b, qsizetype n) {
    qsizetype i = 0;
    for (; i + 8 <= n; i += 8) {
        quint64 x = 0;
        quint64 y = 0;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        if (x != y)
            break;
    }
    while (i < n && a[i] == b[i])
        ++i;
    return i;
}

// Of the n bytes that end at a and at b.
qsizetype CommonSuffix(const char* aEnd, const char* bEnd, qsizetype n) {
    qsizetype i = 0;
    for (; i + 8 <= n; i += 8) {
        quint64 x = 0;
        quint64 y = 0;
        std::memcpy(&x, aEnd - i - 8, 8);
        std::memcpy(&y, bEnd - i - 8, 8);
        if (x != y)
            break;
    }
    while (i < n && aEnd[-i - 1] == bEnd[-i - 1])
        ++i;
    return i;
}

} // namespace
} // namespace records

void CByteDelta::Copy(qsizetype from, qsizetype length) {
    if (length <= 0)
        return;
    if (!m_pieces.empty() && m_pieces.back().from >= 0 &&
        m_pieces.back().from + m_pieces.back().length == from) {
        m_pieces.back().length += length;
    } else {
        m_pieces.push_back({from, 0, length});
    }
    m_nLength += length;
}

void CByteDelta::Add(const char* bytes, qsizetype length) {
    if (length <= 0)
        return;
    if (!m_pieces.empty() && m_pieces.back().from < 0)
        m_pieces.back().length += length;
    else
        m_pieces.push_back({-1, m_added.size(), length});
    m_added.append(bytes, length);
    m_nLength += length;
}

void CByteDelta::Match(const char* from, qsizetype fromBegin, qsizetype fromEnd, const char* to,
                       qsizetype toBegin, qsizetype toEnd, int depth) {
    const qsizetype shorter = std::min(fromEnd - fromBegin, toEnd - toBegin);
    const qsizetype prefix = records::CommonPrefix(from + fromBegin, to + toBegin, shorter);
    const qsizetype suffix = records::CommonSuffix(from + fromEnd, to + toEnd, shorter - prefix);
    Copy(fromBegin, prefix);
    fromBegin += prefix;
    toBegin += prefix;
    fromEnd -= suffix;
    toEnd -= suffix;
    const qsizetype toLength = toEnd - toBegin;
    if (toLength > 0) {
        qsizetype found = -1;
        qsizetype probe = 0;
        if (depth < records::kDeepestSearch && m_nSearchesLeft > 0 &&
            toLength >= records::kSmallestSearched && fromEnd - fromBegin >= records::kSmallestSearched) {
            // Bytes from the middle of what differs, looked for in the other middle: a
            // booking inserts or changes a few short runs, so most of the middle is shared.
            const QByteArrayView haystack(from + fromBegin, fromEnd - fromBegin);
            --m_nSearchesLeft;
            for (const qsizetype at : {toLength / 2, toLength / 4, toLength * 3 / 4}) {
                probe = toBegin + std::min(at, toLength - records::kProbeLength);
                const QByteArrayView needle(to + probe, records::kProbeLength);
                // First where it would be if what differs were shifted only a little.
                const qsizetype near =
                    std::clamp(probe - toBegin - records::kNearby, qsizetype(0), haystack.size());
                const qsizetype nearEnd =
                    std::min(haystack.size(), probe - toBegin + records::kNearby + records::kProbeLength);
                if (nearEnd > near) {
                    found = haystack.sliced(near, nearEnd - near).indexOf(needle);
                    if (found >= 0)
                        found += near;
                }
                if (found < 0)
                    found = haystack.indexOf(needle);
                if (found >= 0) {
                    found += fromBegin;
                    break;
                }
            }
        }
        if (found < 0) {
            Add(to + toBegin, toLength);
        } else {
            // The match grown both ways as far as the bytes agree.
            const qsizetype back =
                records::CommonSuffix(from + found, to + probe, std::min(found - fromBegin, probe - toBegin));
            const qsizetype ahead =
                records::CommonPrefix(from + found, to + probe, std::min(fromEnd - found, toEnd - probe));
            Match(from, fromBegin, found - back, to, toBegin, probe - back, depth + 1);
            Copy(found - back, back + ahead);
            Match(from, found + ahead, fromEnd, to, probe + ahead, toEnd, depth + 1);
        }
    }
    Copy(fromEnd, suffix);
}

CByteDelta CByteDelta::Between(const QByteArray& from, const QByteArray& to) {
    CByteDelta delta;
    delta.Match(from.constData(), 0, from.size(), to.constData(), 0, to.size(), 0);
    delta.m_added.squeeze();
    delta.m_pieces.shrink_to_fit();
    return delta;
}

QByteArray CByteDelta::Apply(const QByteArray& from) const {
    QByteArray to(m_nLength, Qt::Uninitialized);
    char* out = to.data();
    for (const Piece& piece : m_pieces) {
        const char* source =
            piece.from >= 0 ? from.constData() + piece.from : m_added.constData() + piece.offset;
        std::memcpy(out, source, size_t(piece.length));
        out += piece.length;
    }
    return to;
}

qsizetype CByteDelta::Size() const {
    return m_added.size() + qsizetype(m_pieces.size() * sizeof(Piece));
}
