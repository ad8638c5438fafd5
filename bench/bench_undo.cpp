// Undo and Redo in a portfolio window: the memory the program holds over 40
// Redo+Undo cycles of one change on a 4.5 MB portfolio (it must stay flat), and
// the time of one booking (Other Entry), one Undo and one Redo on a portfolio of
// 100,000 holdings, each from the command to the file saved and the window painted
// again, beside a raw write and fsync of the same file's bytes.

#include "tavineldoc.h"
#include "tavinelview.h"

#include "childframe.h"
#include "commandids.h"
#include "refreshbench.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QTimer>

#include <malloc.h>

using namespace refreshbench;

namespace {

class CUndoBenchApp : public CWinApp {
public:
    CUndoBenchApp(CProfile& profile, IPrompt& prompt) : CWinApp(profile, prompt) {
        m_pType = AddDocTemplate(std::make_unique<CDocTemplate>(
            129, QStringLiteral("Portfolio\nPortfolio\nPortfolio\nPortfolio Files (*.tvp)\n.tvp\nT.D\nT D"),
            [] { return std::make_unique<CTavinelDoc>(); },
            [this](CDocument*) { return new CTavinelView(this); }));
    }
    CDocTemplate* m_pType;
};

// A portfolio of holdings holdings and as many history entries.
void WritePortfolio(const QString& path, int holdings, int history) {
    CTavinelDoc doc;
    doc.SetPathName(path);
    doc.m_pUserObj = std::make_unique<CUserObj>(QStringLiteral("Big"), 100000.0);
    for (int i = 0; i < holdings + history; ++i) {
        CTickerObj* h =
            i < holdings ? doc.m_pUserObj->m_holdings.AddNew() : doc.m_pUserObj->m_history.AddNew();
        h->m_strTicker = QStringLiteral("T%1").arg(i % holdings, 6, 10, QLatin1Char('0'));
        h->m_strCompany = QStringLiteral("Company %1 Incorporated").arg(i);
        h->m_dShares = 10 + i % 90;
        h->m_dPurchasePrice = 5 + i % 200;
        h->UpdateValues();
    }
    doc.SaveToFile();
}

// The heap in use and the resident memory, in MB.
double HeapMb() {
    return double(mallinfo2().uordblks) / (1 << 20);
}
double ResidentMb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    }
    return 0;
}

// A command whose dialog's fields (by their numbers) get texts, answered as a user would.
void Answer(CTavinelView* view, UINT command, const QList<std::pair<QString, QString>>& fields) {
    QTimer::singleShot(0, [fields] {
        auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dlg)
            return;
        for (const auto& [field, text] : fields)
            dlg->findChild<QLineEdit*>(field)->setText(text);
        dlg->findChild<QPushButton*>(QStringLiteral("1"))->click();
    });
    view->OnCommand(command);
}

// A command whose dialog takes an amount (Portfolio Properties: the cash; Other Entry:
// the entry's amount).
void Answer(CTavinelView* view, UINT command, const QString& cash) {
    Answer(view, command, {{QStringLiteral("1012"), cash}});
}

// The window painted with what the last command changed: a list laid out again waits for
// its next paint, which belongs to the command that changed it.
void Painted(CTavinelView* view) {
    QCoreApplication::processEvents();
    view->GetParentFrame()->repaint();
}

CTavinelView* Open(CUndoBenchApp& app, const QString& path) {
    CDocument* doc = app.m_pType->OpenDocumentFile(path);
    auto* view = doc ? dynamic_cast<CTavinelView*>(doc->GetViews().first()) : nullptr;
    QCoreApplication::processEvents();
    return view;
}

double RawWriteAndSync(const QString& path, const QByteArray& bytes) {
    return Time([&] {
        QSaveFile file(path);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(bytes);
            file.flush();
            ::fsync(file.handle());
            file.commit();
        }
    });
}

} // namespace

int main(int argc, char** argv) {
    CRefreshBench bench(argc, argv);
    if (!bench.Init())
        return 1;
    CUndoBenchApp app(bench.profile, bench.prompt);
    const auto main = CRefreshBench::ShowMainFrame(app);

    {
        const QString path = bench.dir.filePath(QStringLiteral("medium.tvp"));
        WritePortfolio(path, 10700, 10700);
        CTavinelView* view = Open(app, path);
        if (!view)
            return 1;
        Answer(view, ID_PORTFOLIO_PROPERTIES, QStringLiteral("1234.5"));
        view->OnCommand(ID_EDIT_UNDO);
        view->OnCommand(ID_EDIT_REDO);
        const double heap = HeapMb();
        const double resident = ResidentMb();
        for (int i = 0; i < 40; ++i) {
            view->OnCommand(ID_EDIT_REDO);
            view->OnCommand(ID_EDIT_UNDO);
        }
        std::printf("40 Redo+Undo cycles on a %.1f MB portfolio: heap %.0f -> %.0f MB (%.2fx), "
                    "resident %.0f -> %.0f MB (%.2fx)\n",
                    double(QFileInfo(path).size()) / (1 << 20), heap, HeapMb(), HeapMb() / heap, resident,
                    ResidentMb(), ResidentMb() / resident);
        view->GetParentFrame()->close();
        QCoreApplication::processEvents();
    }
    {
        const QString path = bench.dir.filePath(QStringLiteral("large.tvp"));
        WritePortfolio(path, 100000, 0);
        CTavinelView* view = Open(app, path);
        if (!view)
            return 1;
        const QByteArray bytes = [&] {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        std::vector<double> undo, redo, booking, purchase, raw;
        for (int i = 0; i < 9; ++i) {
            // A purchase of a ticker the portfolio does not hold, taken back again.
            purchase.push_back(Time([&] {
                Answer(view, ID_STOCK_PURCHASE,
                       {{QStringLiteral("1014"), QStringLiteral("NEW%1").arg(i)},
                        {QStringLiteral("1015"), QStringLiteral("10")},
                        {QStringLiteral("1016"), QStringLiteral("5")}});
                Painted(view);
            }));
            view->OnCommand(ID_EDIT_UNDO);
            Painted(view);
            booking.push_back(Time([&] {
                Answer(view, ID_OTHER_ENTRY, QString::number(10 + i));
                Painted(view);
            }));
            undo.push_back(Time([&] {
                view->OnCommand(ID_EDIT_UNDO);
                Painted(view);
            }));
            redo.push_back(Time([&] {
                view->OnCommand(ID_EDIT_REDO);
                Painted(view);
            }));
            raw.push_back(RawWriteAndSync(bench.dir.filePath(QStringLiteral("raw.tvp")), bytes));
        }
        std::printf(
            "100,000 holdings (%.1f MB), medians of 9: raw write + fsync of the file %.0f ms; one booking "
            "(Other Entry, its dialog answered at once) %.0f ms (%.2fx); a purchase %.0f ms (%.2fx); "
            "Undo %.0f ms (%.2fx), Redo %.0f ms; heap %.0f MB\n",
            double(bytes.size()) / (1 << 20), Median(raw), Median(booking), Median(booking) / Median(raw),
            Median(purchase), Median(purchase) / Median(raw), Median(undo), Median(undo) / Median(raw),
            Median(redo), HeapMb());
        // The parts of an Undo: the records read from the bytes, the file written, the rows built.
        CTavinelDoc* doc = view->GetDocument();
        std::vector<double> read, write, rows;
        for (int i = 0; i < 5; ++i) {
            read.push_back(Time([&] { doc->LoadFromBytes(bytes, path); }));
            write.push_back(Time([&] { doc->SaveToFile(); }));
            rows.push_back(Time([&] { view->OnUpdate(nullptr, IView::kHintReloaded); }));
        }
        std::vector<double> again;
        for (int i = 0; i < 5; ++i)
            again.push_back(Time([&] { view->OnUpdate(nullptr, IView::kHintReloaded); }));
        std::printf(
            "the parts: records read %.0f ms, file written %.0f ms, rows rebuilt %.0f ms with the replaced "
            "record freed, %.0f ms without\n",
            Median(read), Median(write), Median(rows), Median(again));
    }
    return 0;
}
