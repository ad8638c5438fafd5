#include "csvexport.h"

#include "accountdoc.h"
#include "datafolder.h"
#include "listctrl.h"
#include "prompt.h"

#include <QFileInfo>

QString CsvExportFileName(const QString& title) {
    QString name;
    for (QChar c : title) {
        if (c.unicode() < 0x20 || QStringView(u"/\\:*?\"<>|").contains(c))
            continue;
        name += c;
    }
    name = name.simplified();
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')))
        name.prepend(QStringLiteral("Export"));
    return name + QStringLiteral(".csv");
}

std::vector<const CTickerObj*> RowRecords(const CListCtrl& list) {
    std::vector<const CTickerObj*> records;
    for (int row = 0; row < list.GetItemCount(); ++row) {
        if (const auto* r = list.GetItemPtr<CTickerObj>(row))
            records.push_back(r);
    }
    return records;
}

bool ExportCsv(IPrompt& prompt, const CAccountDoc& doc, const QByteArray& csv) {
    FileDialogRequest request;
    request.open = false;
    request.title = QStringLiteral("Export to CSV");
    request.filter = QStringLiteral("CSV Files (*.csv)");
    const QString path = doc.GetPathName();
    request.directory = path.isEmpty() ? TavinelDataFolder() : QFileInfo(path).absolutePath();
    request.defaultName = CsvExportFileName(doc.GetTitle());
    const QString target = prompt.FileDialog(request);
    if (target.isEmpty())
        return false;
    try {
        CAccountDoc::WriteExportFile(target, csv);
    } catch (const CFileException& e) {
        prompt.MessageBox(QStringLiteral("The export to CSV did not complete.\n") + e.GetErrorMessage(),
                          MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}
