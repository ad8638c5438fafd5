#include "replayhistory.h"
#include "historyformat.h"

#include <QDir>
#include <QFile>

CReplayHistory::CReplayHistory(const QString& strFolder, QObject* parent)
    : CHistorySource(parent), m_strFolder(strFolder) {}

void CReplayHistory::FetchHistory(const QString& strSymbol, const QDate& from, const QDate& to, Done done) {
    // The symbol's characters include '/' ("EUR/USD"): never a path of its own.
    QString strName = strSymbol;
    strName.replace(u'/', u'_');
    QFile file(QDir(m_strFolder).filePath(strName + QStringLiteral(".csv")));
    if (!file.exists()) {
        done(CHistoryResult::Unknown(strSymbol));
        return;
    }
    QList<CHistoryBar> bars;
    QString strError;
    if (!file.open(QIODevice::ReadOnly) || !CHistoryFormat::Parse(file.readAll(), &bars, &strError)) {
        done(CHistoryResult::Failed(QStringLiteral("%1: %2").arg(
            file.fileName(), strError.isEmpty() ? file.errorString() : strError)));
        return;
    }
    CHistoryResult r;
    r.m_bars = CHistoryFormat::InRange(bars, from, to);
    done(r);
}
