#pragma once
// Records moving between windows by drag and drop and the clipboard: the
// private "Stock List" format (the registered clipboard format of that name
// on Windows) beside a plain-text rendering. The bytes come from the
// records' transfer functions; this is only the data-object plumbing.

#include <QByteArray>
#include <QString>

class QMimeData;

class CStockListData {
public:
    static QString MimeType(); // application/x-qt-windows-mime;value="Stock List"

    // A new data object with both renderings (the caller or the drag owns it).
    static QMimeData* Make(const QByteArray& stockList, const QString& plainText);
    static bool Has(const QMimeData* data);
    static QByteArray Get(const QMimeData* data);
    // Puts a copy of data on the system clipboard.
    static void CopyToClipboard(const QMimeData* data);
};
