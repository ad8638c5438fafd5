#pragma once
// The change between two contents as copies of runs of the one they are made
// from plus the bytes that are new, so an undo step keeps what a booking
// changed and not a whole file. Made by matching runs of bytes, so it is exact
// for any two contents and compact when they share most of their bytes.

#include <QByteArray>

#include <vector>

class CByteDelta {
public:
    // What turns from into to.
    static CByteDelta Between(const QByteArray& from, const QByteArray& to);
    // to again, from the same from.
    QByteArray Apply(const QByteArray& from) const;
    // The bytes it keeps, its copy instructions included.
    qsizetype Size() const;

private:
    struct Piece {
        qsizetype from;   // where the run starts in from, or -1 for new bytes
        qsizetype offset; // where new bytes start in m_added
        qsizetype length;
    };
    void Copy(qsizetype from, qsizetype length);
    void Add(const char* bytes, qsizetype length);
    void Match(const char* from, qsizetype fromBegin, qsizetype fromEnd, const char* to, qsizetype toBegin,
               qsizetype toEnd, int depth);

    std::vector<Piece> m_pieces;
    QByteArray m_added;
    qsizetype m_nLength = 0;   // of to
    int m_nSearchesLeft = 512; // contents that share little are kept as they are, not searched for long
};
