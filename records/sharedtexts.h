#pragma once
// Equal texts read from one file made once and shared (Qt's implicit sharing): a
// portfolio names a few thousand tickers in hundreds of thousands of records, and
// a text of its own for each would be most of the records' memory.

#include <QByteArrayView>
#include <QString>

#include <vector>

class CSharedTexts {
public:
    // The text of the stored bytes (Windows-1252) given, made the first time.
    QString Get(QByteArrayView bytes);

private:
    static constexpr qsizetype kLongest = 23; // longer texts are made each time
    struct Slot {
        QString text;
        qint8 size = -1; // of bytes; -1: free
        char bytes[kLongest];
    };
    void Grow();

    std::vector<Slot> m_slots;
    size_t m_nUsed = 0;
};
