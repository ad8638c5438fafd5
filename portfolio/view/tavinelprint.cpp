// The portfolio window's printing, print preview and export to CSV.
#include "tavinelview.h"

#include "commandids.h"
#include "csvexport.h"
#include "holdingscsv.h"
#include "numberformat.h"
#include "portfoliocolumns.h"
#include "printsetup.h"
#include "prompt.h"
#include "tavineldoc.h"
#include "winapp.h"

#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

void CTavinelView::OnExportCsv() {
    // The holdings in the order the list shows them.
    if (CTavinelDoc* doc = GetDocument(); doc && m_pPrompt)
        ExportCsv(*m_pPrompt, *doc, HoldingsCsv(RowRecords(GetListCtrl())));
}

CPrintout CTavinelView::MakePrintout() const {
    CPrintout out;
    CTavinelDoc* doc = GetDocument();
    CUserObj* u = GetUserObj();
    out.m_strTitle = doc ? doc->GetTitle() : QString();
    if (u && !u->m_strName.isEmpty())
        out.m_strTitle += QStringLiteral(" (") + u->m_strName + QLatin1Char(')');
    out.m_headings = ColumnTitles(kPortfolioColumns);
    for (const CListColumn& column : kPortfolioColumns)
        out.m_alignRight.push_back(column.left ? 0 : 1);
    // The rows in the list's order, as the window shows them.
    const CListCtrl& list = GetListCtrl();
    for (int row = 0; row < list.GetItemCount(); ++row) {
        QStringList texts;
        for (int col = 0; col < kColumnCount; ++col)
            texts << list.ItemText(row, col);
        out.m_rows.push_back(texts);
    }
    if (u) {
        double profit = 0.0;
        double value = 0.0;
        for (const auto& h : u->m_holdings) {
            profit += h->m_dShares * h->m_dLastTrade - h->m_dShares * h->m_dPurchasePrice;
            value += h->m_dShares * h->m_dLastTrade;
        }
        out.m_totals = {{QStringLiteral("Total"), CNumberFormat::Dollars(profit)},
                        {QStringLiteral("Total Value"), CNumberFormat::Dollars(value)},
                        {QStringLiteral("Cash"), CNumberFormat::Dollars(u->m_dCash)},
                        {QStringLiteral("Grand Total"), CNumberFormat::Dollars(value + u->m_dCash)}};
    }
    return out;
}

void CTavinelView::PrintPortfolio(QPagedPaintDevice* device) {
    const CPrintout out = MakePrintout();
    QPainter painter;
    if (!painter.begin(device)) {
        m_pPrompt->MessageBox(QStringLiteral("The printer could not be started."),
                              MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    const QRect page(QPoint(0, 0), device->pageLayout().paintRectPixels(device->logicalDpiX()).size());
    out.Paint(painter, page, [device] { return device->newPage(); });
    painter.end();
}

void CTavinelView::OnPrint(UINT id) {
    QPrinter printer(QPrinter::HighResolution);
    // The printer and page of Print Setup.
    m_pApp->GetPrinterSettings().ApplyTo(printer);
    // A print to file proposes this name: no ":" of the window title in it.
    if (CTavinelDoc* doc = GetDocument())
        printer.setDocName(PrintDocumentName(doc->GetPathName(), doc->GetTitle()));
    if (id == ID_FILE_PRINT_PREVIEW) {
        QPrintPreviewDialog preview(&printer, this);
        // Room to read the page, not the dialog's own small size.
        preview.resize(window()->size() * 4 / 5);
        connect(&preview, &QPrintPreviewDialog::paintRequested, this,
                [this](QPrinter* p) { PrintPortfolio(p); });
        preview.exec();
        return;
    }
    if (id == ID_FILE_PRINT) {
        QPrintDialog dialog(&printer, this);
        if (dialog.exec() != QDialog::Accepted)
            return;
        // A printer chosen here stays chosen, as one chosen with Print Setup.
        CPrinterSettings chosen;
        chosen.ReadFrom(printer);
        m_pApp->SetPrinterSettings(chosen);
    }
    PrintPortfolio(&printer);
}
