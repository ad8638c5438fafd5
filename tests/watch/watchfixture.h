#pragma once
// Stock watch windows for the tests: the stock watch document type on the test
// application, watch files written with the documents' own code, a sound service
// that records what it is asked to play, the quote control registered from the
// build, and helpers that work the dialogs through their widgets.

#include "commandids.h"
#include "desktopnotifier.h"
#include "recorddrag.h"
#include "soundservice.h"
#include "stockwatchdoc.h"
#include "stockwatchview.h"
#include "testquoteserver.h"
#include "ticorafixture.h"
#include "viewquotecontrol.h"
#include "viewtestapp.h"

#include "quotectlclient.h"

#include <QApplication>
#include <QDialog>
#include <QDragEnterEvent>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>

#include <functional>

// Records every sound asked for, with the time since it was made.
class CRecordingSounds : public ISoundService {
public:
    struct Played {
        QString source;
        qint64 atMs;
    };
    CRecordingSounds() { clock.start(); }
    bool Play(const QString& source) override {
        played.append({source, clock.elapsed()});
        return true;
    }
    void Stop() override {}
    bool IsPlaying() const override { return false; }
    QStringList Sources() const {
        QStringList out;
        for (const Played& p : played)
            out << p.source;
        return out;
    }
    void Clear() {
        played.clear();
        clock.restart();
    }

    QList<Played> played;
    QElapsedTimer clock;
};

// One watch entry as a test describes it.
struct WatchEntry {
    QString ticker;
    double high = 0.0;
    double low = 0.0;
    double last = 0.0;
    int disabled = 0;
};

class CWatchFixture {
public:
    static inline const QString kType = QStringLiteral(
        "Kestrune Watch\nStockWatch\nStockWatch\nStock Watch Files (*.tvpw)\n.tvpw\nStockWatch.Document\n"
        "StockWatch Document\n");

    CWatchFixture() {
        watchType = app.app.AddDocTemplate(std::make_unique<CDocTemplate>(
            134, kType, [] { return std::make_unique<CStockWatchDoc>(); },
            [this](CDocument*) { return new CStockWatchView(app.profile, &sounds, notifier); }));
        watchType->SetApp(&app.app);
        // Quotes only on request, unless a test says otherwise.
        SetAutoUpdate(false);
    }

    void SetAutoUpdate(bool on) {
        app.profile.WriteProfileInt(QStringLiteral("Settings\\Refresh Interval"),
                                    QStringLiteral("Auto Update"), on ? 1 : 0);
    }

    // A watch file holding the entries, in order.
    QString MakeWatch(const QList<WatchEntry>& entries, const QString& name = QStringLiteral("Watch.tvpw")) {
        CStockWatchDoc doc;
        doc.SetPathName(app.FilePath(name));
        CUserObj* user = doc.EnsureUserObj();
        for (const WatchEntry& e : entries) {
            CTickerObj* r = user->m_holdings.AddNew();
            r->m_strTicker = e.ticker;
            r->m_dHighAlarm = e.high;
            r->m_dLowAlarm = e.low;
            r->m_dLastTrade = e.last;
            r->m_bAlarmDisabled = e.disabled;
        }
        if (!doc.SaveToFile())
            qFatal("cannot write the watch file");
        return doc.GetPathName();
    }

    CStockWatchView* Open(const QString& path) {
        CDocument* doc = watchType->OpenDocumentFile(path);
        if (!doc || doc->GetViews().isEmpty())
            return nullptr;
        auto* view = dynamic_cast<CStockWatchView*>(doc->GetViews().first());
        if (view && server)
            view->QuoteControl().Ctl().SetServer(server->BaseUrl());
        return view;
    }

    // The file's entries as the documents' own reader sees them.
    static std::unique_ptr<CStockWatchDoc> Read(const QString& path) {
        auto doc = std::make_unique<CStockWatchDoc>();
        return doc->OnOpenDocument(path) ? std::move(doc) : nullptr;
    }
    static QStringList Tickers(const CUserObj& user) {
        QStringList out;
        for (const auto& r : user.m_holdings)
            out << r->m_strTicker;
        return out;
    }
    static QStringList Column(CStockWatchView* view, int column) {
        QStringList out;
        for (int r = 0; r < view->GetListCtrl().GetItemCount(); ++r)
            out << view->GetListCtrl().GetItemText(r, column);
        return out;
    }
    static void Select(CStockWatchView* view, const QList<int>& rows) {
        CListCtrl& list = view->GetListCtrl();
        list.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
        for (int r : rows)
            list.SetItemState(r, LVIS_SELECTED, LVIS_SELECTED);
    }

    // Data entering list and dropped there, as the platform delivers a drop (to the
    // widget the drag entered last); the effect the list chose, or none.
    static Qt::DropAction Drop(CListCtrl& list, const QMimeData* data,
                               Qt::DropActions allowed = Qt::CopyAction | Qt::MoveAction) {
        QDragEnterEvent enter(QPoint(5, 5), allowed, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list.viewport(), &enter);
        QDropEvent drop(QPoint(5, 5), allowed, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list.viewport(), &drop);
        return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
    }
    // Records dropped onto view from another list.
    static Qt::DropAction DropRecords(CStockWatchView* view, const QList<CTickerObj*>& records) {
        std::unique_ptr<QMimeData> data(MakeRecordData(records));
        return Drop(view->GetListCtrl(), data.get());
    }

    // A quote server on the loopback, and the quote control registered for it.
    bool StartQuotes() {
        if (!ticora.Init())
            return false;
        server = std::make_unique<CTestQuoteServer>();
        return server->Listen();
    }
    // Refresh, then wait until the reply has been handled.
    bool RefreshAndWait(CStockWatchView* view) {
        const int before = replies;
        QObject::connect(
            &view->QuoteControl().Ctl(), &CQuoteCtl::OnQuote, &view->QuoteControl().Ctl(),
            [this] { ++replies; }, Qt::SingleShotConnection);
        if (!view->OnCommand(ID_REFRESH))
            return false;
        QElapsedTimer t;
        t.start();
        while (replies == before && t.elapsed() < 30000)
            QTest::qWait(5);
        return replies > before;
    }

    // Runs act on the next dialog that opens modally, once it shows; a dialog act
    // left open (a failed check inside it) is cancelled so the test goes on.
    static void WhenDialogShows(std::function<void(QDialog*)> act) {
        auto* timer = new QTimer;
        timer->setInterval(5);
        QObject::connect(timer, &QTimer::timeout, [timer, act] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            timer->stop();
            timer->deleteLater();
            act(dialog);
            if (dialog->isVisible())
                dialog->reject();
        });
        timer->start();
    }
    template <class T = QLineEdit> static T* Field(QDialog* dialog, int id) {
        return dialog->findChild<T*>(QString::number(id));
    }
    static void Click(QDialog* dialog, int id) {
        if (auto* b = dialog->findChild<QPushButton*>(QString::number(id)))
            b->click();
    }
    // Types into a field as the user does: select all, then the keys.
    static void Type(QDialog* dialog, int id, const QString& text) {
        QLineEdit* edit = Field(dialog, id);
        if (!edit)
            return;
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    CViewTestApp app;
    CRecordingSounds sounds;
    // Where the new views tell of crossed alarms (none unless a test sets it).
    IDesktopNotifier* notifier = nullptr;
    CDocTemplate* watchType = nullptr;
    CTicoraFixture ticora;
    std::unique_ptr<CTestQuoteServer> server;
    int replies = 0;
};
