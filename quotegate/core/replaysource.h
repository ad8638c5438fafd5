#pragma once

#include "quotesource.h"

#include <QList>

// Serves the lines of a file that is already in the reply format, by the ticker in each line's first
// field. Blank lines and lines starting with '#' are skipped. A ticker with several lines gets them in
// turn, one a request, starting over after the last.
class CReplaySource : public CQuoteSource {
    Q_OBJECT
public:
    using CQuoteSource::CQuoteSource;

    bool Load(const QString& strPath, QString* pError);
    bool LoadText(const QByteArray& text, const QString& strName, QString* pError);

    void Fetch(const QStringList& symbols, Done done) override;
    QString Description() const override;

private:
    struct Frames {
        QList<QByteArray> m_lines;
        int m_nNext = 0;
    };
    QString m_strName;
    QHash<QString, Frames> m_frames;
};
