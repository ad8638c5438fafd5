#pragma once
// The history document: a portfolio file read whole for its trading history. The
// history window deletes entries from m_pUserObj's m_history and calls SaveToFile.
//
// SaveToFile does not write this document's copy back over the file: it reads the
// file again and takes out only the entries deleted here (matched by their stored
// form), so holdings, cash and history a portfolio window saved after this window
// opened are kept. Entries are only ever deleted through this document.

#include "accountdoc.h"

#include <QByteArray>

#include <vector>

class CHistoryDoc : public CAccountDoc {
public:
    CHistoryDoc();

    bool SaveToFile() override;

    // The file's bytes as they are now (what an undo step of this window keeps);
    // empty when they cannot be read.
    QByteArray FileContent() const;
    // Writes bytes as the file (atomically) and reads them as this document, as
    // open does; false, with the failure reported once and nothing changed, when
    // the file cannot be written.
    bool RestoreFile(const QByteArray& bytes);

protected:
    void ContentRead() override { RememberEntries(); }

private:
    struct Entry {
        const CTickerObj* record;
        QByteArray stored;
    };
    void RememberEntries();

    std::vector<Entry> m_entries; // the history as read, with each entry's stored form
};
