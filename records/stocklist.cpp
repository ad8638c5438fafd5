#include "stocklist.h"

#include "archive.h"

QString StockListMimeType() {
    return QStringLiteral("application/x-qt-windows-mime;value=\"Stock List\"");
}

QByteArray StockListData(const QList<CTickerObj*>& records) {
    CArchive ar;
    ar << quint32(records.size());
    for (CTickerObj* r : records)
        r->Serialize(ar);
    return ar.TakeBuffer();
}

std::vector<std::unique_ptr<CTickerObj>> ReadStockList(const QByteArray& data, bool* ok) {
    std::vector<std::unique_ptr<CTickerObj>> out;
    try {
        CArchive ar(data, QString());
        const quint32 count = ar.ReadCount(CTickerObj::kMinStoredSize);
        for (quint32 i = 0; i < count; ++i) {
            auto r = std::make_unique<CTickerObj>();
            r->Serialize(ar);
            out.push_back(std::move(r));
        }
    } catch (const CFileException&) {
        out.clear();
        if (ok)
            *ok = false;
        return out;
    }
    if (ok)
        *ok = true;
    return out;
}

QString StockListText(const QList<CTickerObj*>& records) {
    QString text;
    const QLatin1Char tab('\t');
    for (CTickerObj* r : records) {
        text += r->m_strTicker + tab;
        text += r->FormatOpen() + tab;
        text += r->FormatLastTrade() + tab;
        text += r->FormatChange() + tab;
        text += r->FormatHigh() + tab;
        text += r->FormatLow() + tab;
        text += r->FormatVolume() + tab;
        text += r->FormatLastTrade() + tab;
        text += QLatin1String("\r\n");
    }
    return text;
}
