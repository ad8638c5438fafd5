#pragma once

#include "historybar.h"

// Days read from a folder holding a file SYMBOL.csv per symbol, in the history reply's own form. Each
// request reads the file again, so it may be changed while the gateway runs.
class CReplayHistory : public CHistorySource {
    Q_OBJECT
public:
    explicit CReplayHistory(const QString& strFolder, QObject* parent = nullptr);
    void FetchHistory(const QString& strSymbol, const QDate& from, const QDate& to, Done done) override;
    const QString& Folder() const { return m_strFolder; }

private:
    QString m_strFolder;
};
