#include "transferdata.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

QString CStockListData::MimeType() {
    return QStringLiteral("application/x-qt-windows-mime;value=\"Stock List\"");
}

QMimeData* CStockListData::Make(const QByteArray& stockList, const QString& plainText) {
    auto* data = new QMimeData;
    data->setData(MimeType(), stockList);
    data->setText(plainText);
    return data;
}

bool CStockListData::Has(const QMimeData* data) {
    return data && data->hasFormat(MimeType());
}

QByteArray CStockListData::Get(const QMimeData* data) {
    return Has(data) ? data->data(MimeType()) : QByteArray();
}

void CStockListData::CopyToClipboard(const QMimeData* data) {
    if (!data)
        return;
    auto* copy = new QMimeData;
    for (const QString& format : data->formats())
        copy->setData(format, data->data(format));
    QGuiApplication::clipboard()->setMimeData(copy);
}
