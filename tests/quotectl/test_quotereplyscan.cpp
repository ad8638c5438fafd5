// The scan of a reply block ahead of its lines: both widths find the places a plain
// reading of the bytes gives and copy the bytes, wherever they stand against the 16-,
// 32- and 64-byte steps of the scans and however far the readable bytes go past them.

#include "quotereplyscan.h"

#include <QTest>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

struct Places {
    std::vector<int32_t> ends;
    std::vector<int32_t> feeds;
    std::vector<int32_t> misplaced;
    size_t zeroAt = size_t(-1);
    bool operator==(const Places&) const = default;
};

bool IsEnd(char c) {
    return c == ',' || c == '\n';
}

// The places read one byte at a time: up to the first zero byte, a quote or carriage
// return is misplaced unless a field end (or the block's start) stands before it or a
// field end after it.
Places Plain(const QByteArray& block) {
    Places p;
    qsizetype n = block.indexOf('\0');
    if (n < 0)
        n = block.size();
    else
        p.zeroAt = size_t(n);
    p.ends.push_back(-1);
    for (qsizetype i = 0; i < n; ++i) {
        const char c = block[i];
        if (IsEnd(c))
            p.ends.push_back(int32_t(i));
        if (c == '\n')
            p.feeds.push_back(int32_t(i));
        if (c == '"' || c == '\r') {
            const bool first = i == 0 || IsEnd(block[i - 1]);
            const bool last = i + 1 < n && IsEnd(block[i + 1]);
            if (!first && !last)
                p.misplaced.push_back(int32_t(i));
        }
    }
    return p;
}

using ScanFn = void (*)(const unsigned char*, size_t, unsigned char*, size_t, quotectl::CReplyScan&);

// One scan of the block placed at offset bytes past a 64-byte boundary, with `more`
// readable bytes after it (commas, never looked at). The copy holds the block's bytes,
// then up to the next 64-byte step the readable ones, zeros after them.
Places Scan(ScanFn scan, const QByteArray& block, int offset, int more) {
    alignas(64) static unsigned char source[4096];
    alignas(64) static unsigned char copy[4096];
    std::memset(source, ',', sizeof source);
    std::memset(copy, 0xEE, sizeof copy);
    const size_t n = size_t(block.size());
    std::memcpy(source + offset, block.constData(), n);
    const size_t room = quotectl::ReplyScanRoom(n);
    std::vector<int32_t> lists(3 * room, 7);
    quotectl::CReplyScan s{lists.data(), lists.data() + room, lists.data() + 2 * room};
    scan(source + offset, n + size_t(more), copy, n, s);

    Places p;
    p.zeroAt = s.zeroAt;
    size_t k = 0;
    while (s.ends[k] != -2)
        p.ends.push_back(s.ends[k++]);
    // The places after the last no line has.
    for (size_t j = 0; j < quotectl::kReplyScanEndsAfter; ++j)
        if (s.ends[k + j] != -2)
            p.ends.push_back(99999);
    p.feeds.assign(s.feeds, s.feeds + s.feedCount);
    for (k = 0; s.misplaced[k] != INT32_MAX; ++k)
        p.misplaced.push_back(s.misplaced[k]);
    // Up to a zero byte the copy is the block; a wrong copy shows as a place of its own.
    const size_t copied = std::min(n, p.zeroAt);
    if (std::memcmp(copy, block.constData(), copied) != 0)
        p.misplaced.push_back(-99);
    if (copied == n) {
        for (size_t i = n; i < (n + 63) / 64 * 64; ++i)
            if (copy[i] != (i < n + size_t(more) ? ',' : 0))
                p.misplaced.push_back(-98);
    }
    return p;
}

// Blocks of a few kinds of bytes, from a fixed sequence so a failure repeats.
QByteArray Block(quint32& state, int length, QByteArrayView alphabet) {
    QByteArray b;
    for (int i = 0; i < length; ++i) {
        state = state * 1664525u + 1013904223u;
        b += alphabet[qsizetype((state >> 16) % quint32(alphabet.size()))];
    }
    return b;
}

char* toString(const Places& p) {
    QByteArray text = "ends";
    for (int32_t e : p.ends)
        text += ' ' + QByteArray::number(e);
    text += "; feeds";
    for (int32_t f : p.feeds)
        text += ' ' + QByteArray::number(f);
    text += "; misplaced";
    for (int32_t m : p.misplaced)
        text += ' ' + QByteArray::number(m);
    text += "; zero at " + QByteArray::number(qint64(p.zeroAt));
    return qstrdup(text.constData());
}

} // namespace

class TestQuoteReplyScan : public QObject {
    Q_OBJECT
private slots:
    void places_data() {
        QTest::addColumn<QByteArray>("block");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("server line") << QByteArray("\"IBM\",43.85,\"11/10/1998\",\"4:01PM\",+0.50,43.25,"
                                                   "44.00,43.00,1234567\r\n");
        QTest::newRow("comma at 15, 16, 31, 32, 63 and 64") << QByteArray(15, 'a') + ',' + ',' +
                                                                   QByteArray(14, 'b') + ',' + ',' +
                                                                   QByteArray(30, 'c') + ',' + ',' + "\n";
        QTest::newRow("quote at 63 before a comma") << QByteArray(62, 'x') + "\"\",1\n";
        QTest::newRow("quote at 63 inside a field") << QByteArray(63, 'x') + "\"y,1\n";
        QTest::newRow("quote at 64 after a comma") << QByteArray(63, 'x') + ",\"y\",1\n";
        QTest::newRow("carriage return last of the block") << QByteArray(63, 'x') + '\r';
        QTest::newRow("quote last of a short block") << QByteArray("ab,c\"");
        QTest::newRow("zero byte ends it") << QByteArray("a,b\nc\"d\0,e\n\"", 12);
        QTest::newRow("zero byte first of a word") << QByteArray(63, 'q') + '"' + QByteArray(1, '\0') + ",\n";
        QTest::newRow("bytes from 0x80") << QByteArray("\x80,\xff\n\xe9\"\xa0,\x9a\r\n");
        QTest::newRow("commas only (more than twelve a word)") << QByteArray(200, ',');
        QTest::newRow("line feeds only (more than two a word)") << QByteArray(130, '\n');
        quint32 state = 26;
        for (int length : {1, 15, 16, 17, 31, 32, 33, 63, 64, 65, 127, 128, 129, 200, 1000}) {
            QTest::addRow("separators, %d bytes", length) << Block(state, length, ",,\n\"\r\"ab\x80\xff");
            QTest::addRow("text, %d bytes", length) << Block(state, length, "abcdefgh1234,\"\n\r\xe9");
        }
        QTest::newRow("with zero bytes")
            << Block(state, 900, QByteArrayView(",\n\"\rabcdefghijklmnopqrstuvwxyz0123456789\0", 41));
    }
    void places() {
        QFETCH(QByteArray, block);
        const Places expected = Plain(block);
        for (int offset : {0, 1, 15, 16, 31, 33, 63}) {
            for (int more : {0, 5, 64}) {
                QCOMPARE(Scan(quotectl::ScanReplyBlockSse2, block, offset, more), expected);
                if (quotectl::ReplyScanAvx2Runs())
                    QCOMPARE(Scan(quotectl::ScanReplyBlockAvx2, block, offset, more), expected);
                QCOMPARE(Scan(quotectl::ScanReplyBlock, block, offset, more), expected);
            }
        }
    }
};

QTEST_APPLESS_MAIN(TestQuoteReplyScan)
#include "test_quotereplyscan.moc"
