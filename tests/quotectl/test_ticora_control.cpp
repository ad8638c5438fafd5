// The quote control through its component interfaces, created by class identifier
// and hosted in place: dispatch calls by DISPID, events, the interfaces whose answers
// are fixed, persistence of the extent, drawing and the About box.

#include "connpoint.h"
#include "controlsite.h"
#include "dispcall.h"
#include "olecontrol.h"
#include "persist.h"
#include "testquoteserver.h"
#include "ticora_i.h"
#include "ticorafixture.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// A host: a window object, the site and a sink that records the events.
struct Host {
    QObject window;
    COleControlSite* site = new COleControlSite(&window);
    CDispatchSink* sink = nullptr;
    DWORD cookie = 0;
    QList<LONG> quotes;
    int timers = 0;
    std::function<void(LONG)> onQuote;

    Host() {
        sink = new CDispatchSink(DIID__QuoteEvents, [this](DISPID id, const DISPPARAMS* p) {
            if (id == DISPID_QUOTEEVENTS_ONQUOTE) {
                quotes.append(p->cArgs == 1 && p->rgvarg[0].vt == VT_I4 ? p->rgvarg[0].lVal : 12345);
                if (onQuote)
                    onQuote(quotes.last());
            } else if (id == DISPID_QUOTEEVENTS_ONTIMER) {
                ++timers;
            }
        });
    }
    ~Host() {
        site->DestroyControl();
        site->Release();
        sink->Detach();
        sink->Release();
    }
    bool Create() {
        if (FAILED(site->CreateControl(CLSID_QuoteCtl)))
            return false;
        return SUCCEEDED(ConnectSink(site->Control(), DIID__QuoteEvents, sink, &cookie));
    }
    CComPtr<IDispatch> Disp() const { return CComPtr<IUnknown>(site->Control()).As<IDispatch>(); }
    template <typename I> CComPtr<I> As() const { return CComPtr<IUnknown>(site->Control()).As<I>(); }
    CComVariant Call(DISPID id, WORD flags, std::initializer_list<VARIANT> args = {}) {
        return DispInvoke(Disp(), id, flags, args);
    }
    QString Text(DISPID id) {
        const CComVariant v = Call(id, DISPATCH_PROPERTYGET);
        return v.vt == VT_BSTR ? BstrToQString(v.bstrVal) : u"<empty>"_qs;
    }
    LONG Number(DISPID id, WORD flags = DISPATCH_PROPERTYGET, std::initializer_list<VARIANT> args = {}) {
        const CComVariant v = Call(id, flags, args);
        return v.vt == VT_I4 ? v.lVal : -12345;
    }
};

HRESULT RawInvoke(IDispatch* disp, DISPID id, WORD flags, std::vector<VARIANT> args, VARIANT* result,
                  EXCEPINFO* info, UINT* argErr = nullptr) {
    DISPPARAMS params{args.data(), nullptr, UINT(args.size()), 0};
    return disp->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result, info, argErr);
}

QString Tickers(int n) {
    QStringList list;
    for (int i = 0; i < n; ++i)
        list.append(u"Q"_qs + QString::number(i));
    return list.join(QLatin1Char(','));
}

} // namespace

class TestTicoraControl : public QObject {
    Q_OBJECT

    CTicoraFixture m_fx;
    std::unique_ptr<CTestQuoteServer> m_server;
    std::unique_ptr<Host> m_host;

    void WaitForQuote(int n = 1) { QTRY_COMPARE_WITH_TIMEOUT(m_host->quotes.size(), n, 30000); }

private slots:
    void initTestCase() { QVERIFY(m_fx.Init()); }

    void init() {
        m_server = std::make_unique<CTestQuoteServer>();
        QVERIFY(m_server->Listen());
        m_host = std::make_unique<Host>();
        QVERIFY(m_host->Create());
        CComBSTR base(m_server->BaseUrl());
        QCOMPARE(m_host->As<IQuoteCtlConfig>()->put_Server(base), S_OK);
    }
    void cleanup() {
        m_host.reset();
        m_server.reset();
    }

    void samePointerForIQuoteCtlAndIDispatch() {
        CComPtr<IUnknown> unk(m_host->site->Control());
        void* ctl = nullptr;
        void* disp = nullptr;
        QCOMPARE(unk->QueryInterface(IID_IQuoteCtl, &ctl), S_OK);
        QCOMPARE(unk->QueryInterface(IID_IDispatch, &disp), S_OK);
        QCOMPARE(ctl, disp);
        static_cast<IUnknown*>(ctl)->Release();
        static_cast<IUnknown*>(disp)->Release();
        // One identity whatever interface it is asked through.
        CComPtr<IUnknown> a = m_host->As<IOleObject>().As<IUnknown>();
        CComPtr<IUnknown> b = m_host->As<IObjectSafety>().As<IUnknown>();
        QCOMPARE(a.Get(), b.Get());
        QCOMPARE(a.Get(), unk.Get());
    }

    void interfaces_data() {
        QTest::addColumn<GUID>("iid");
        QTest::addColumn<bool>("answered");
        QTest::newRow("IQuoteCtl") << IID_IQuoteCtl << true;
        QTest::newRow("IDispatch") << IID_IDispatch << true;
        QTest::newRow("IViewObject2") << IID_IViewObject2 << true;
        QTest::newRow("IViewObject") << IID_IViewObject << true;
        QTest::newRow("IOleInPlaceObject") << IID_IOleInPlaceObject << true;
        QTest::newRow("IOleWindow") << IID_IOleWindow << true;
        QTest::newRow("IOleObject") << IID_IOleObject << true;
        QTest::newRow("IPersistStreamInit") << IID_IPersistStreamInit << true;
        QTest::newRow("ISpecifyPropertyPages") << IID_ISpecifyPropertyPages << true;
        QTest::newRow("IProvideClassInfo") << IID_IProvideClassInfo << true;
        QTest::newRow("IProvideClassInfo2") << IID_IProvideClassInfo2 << true;
        QTest::newRow("ISupportErrorInfo") << IID_ISupportErrorInfo << true;
        QTest::newRow("IConnectionPointContainer") << IID_IConnectionPointContainer << true;
        QTest::newRow("IPersistPropertyBag") << IID_IPersistPropertyBag << true;
        QTest::newRow("IOleLink") << IID_IOleLink << true;
        QTest::newRow("IRunnableObject") << IID_IRunnableObject << true;
        QTest::newRow("IObjectSafety") << IID_IObjectSafety << true;
        QTest::newRow("IQuoteCtlConfig") << IID_IQuoteCtlConfig << true;
        QTest::newRow("IClassFactory") << IID_IClassFactory << false;
        QTest::newRow("IOleClientSite") << IID_IOleClientSite << false;
        QTest::newRow("IStream") << IID_IStream << false;
        QTest::newRow("_QuoteEvents") << DIID__QuoteEvents << false;
    }
    void interfaces() {
        QFETCH(GUID, iid);
        QFETCH(bool, answered);
        void* p = nullptr;
        const HRESULT hr = m_host->site->Control()->QueryInterface(iid, &p);
        QCOMPARE(hr, answered ? S_OK : E_NOINTERFACE);
        QCOMPARE(p != nullptr, answered);
        if (p)
            static_cast<IUnknown*>(p)->Release();
    }

    void classInfo() {
        const auto info2 = m_host->As<IProvideClassInfo2>();
        CComPtr<ITypeInfo> info;
        QCOMPARE(info2->GetClassInfo(&info), S_OK);
        TYPEATTR attr{};
        QCOMPARE(info->GetTypeAttr(&attr), S_OK);
        QVERIFY(attr.guid == CLSID_QuoteCtl);
        QCOMPARE(attr.typekind, TKIND_COCLASS);
        QCOMPARE(attr.cImplTypes, WORD(2));
        CComBSTR name;
        CComBSTR doc;
        QCOMPARE(info->GetDocumentation(DISPID_UNKNOWN, &name, &doc), S_OK);
        QCOMPARE(name.ToQString(), u"QuoteCtl"_qs);
        QCOMPARE(doc.ToQString(), u"Kestrune Quote Control"_qs);
        const GUID impls[2] = {IID_IQuoteCtl, DIID__QuoteEvents};
        const INT flags[2] = {IMPLTYPEFLAG_FDEFAULT, IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE};
        for (UINT i = 0; i < 2; ++i) {
            INT f = 0;
            QCOMPARE(info->GetImplTypeFlags(i, &f), S_OK);
            QCOMPARE(f, flags[i]);
            CComPtr<ITypeInfo> impl;
            QCOMPARE(info->GetRefTypeInfoOfImplType(i, &impl), S_OK);
            QCOMPARE(impl->GetTypeAttr(&attr), S_OK);
            QVERIFY(attr.guid == impls[i]);
        }
        GUID source{};
        QCOMPARE(info2->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &source), S_OK);
        QVERIFY(source == DIID__QuoteEvents);
        GUID other = CLSID_QuoteCtl;
        QCOMPARE(info2->GetGUID(2, &other), E_FAIL);
        QVERIFY(other == GUID_NULL);
    }

    void dispatchNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("dispid");
        QTest::newRow("GetQuote") << u"GetQuote"_qs << 1;
        QTest::newRow("any case") << u"getquote"_qs << 1;
        QTest::newRow("Ticker") << u"Ticker"_qs << 2;
        QTest::newRow("Volume") << u"Volume"_qs << 3;
        QTest::newRow("LastTrade") << u"LastTrade"_qs << 4;
        QTest::newRow("Date") << u"Date"_qs << 5;
        QTest::newRow("Time") << u"Time"_qs << 6;
        QTest::newRow("Change") << u"Change"_qs << 7;
        QTest::newRow("Open") << u"Open"_qs << 8;
        QTest::newRow("High") << u"High"_qs << 9;
        QTest::newRow("Low") << u"Low"_qs << 10;
        QTest::newRow("Interval") << u"Interval"_qs << 15;
        QTest::newRow("ErrorCode") << u"ErrorCode"_qs << 16;
        QTest::newRow("AbortAsyncDownload") << u"AbortAsyncDownload"_qs << 17;
        QTest::newRow("SetItem") << u"SetItem"_qs << 18;
        QTest::newRow("IsBusy") << u"IsBusy"_qs << 19;
        QTest::newRow("AboutBox") << u"AboutBox"_qs << -552;
        QTest::newRow("unknown") << u"Refresh"_qs << -1;
    }
    void dispatchNames() {
        QFETCH(QString, name);
        QFETCH(int, dispid);
        std::u16string text = name.toStdU16String();
        LPOLESTR names[1] = {text.data()};
        DISPID id = 0;
        const HRESULT hr = m_host->Disp()->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
        QCOMPARE(hr, dispid == -1 ? DISP_E_UNKNOWNNAME : S_OK);
        QCOMPARE(id, dispid);
        UINT count = 0;
        QCOMPARE(m_host->Disp()->GetTypeInfoCount(&count), S_OK);
        QCOMPARE(count, 1u);
        CComPtr<ITypeInfo> info;
        QCOMPARE(m_host->Disp()->GetTypeInfo(0, 0, &info), S_OK);
        CComBSTR doc;
        QCOMPARE(info->GetDocumentation(DISPID_UNKNOWN, nullptr, &doc), S_OK);
        QCOMPARE(doc.ToQString(), u"IQuoteCtl Interface"_qs);
    }

    void smallInterfaces() {
        QCOMPARE(m_host->As<ISupportErrorInfo>()->InterfaceSupportsErrorInfo(IID_IQuoteCtl), S_OK);
        QCOMPARE(m_host->As<ISupportErrorInfo>()->InterfaceSupportsErrorInfo(IID_IDispatch), S_FALSE);

        DWORD supported = 0;
        DWORD enabled = 0;
        const auto safety = m_host->As<IObjectSafety>();
        for (const IID& iid : {IID_IDispatch, IID_IPersistPropertyBag, IID_IUnknown}) {
            QCOMPARE(safety->GetInterfaceSafetyOptions(iid, &supported, &enabled), S_OK);
            QCOMPARE(supported, 3u);
            QCOMPARE(enabled, 3u);
        }
        QCOMPARE(safety->SetInterfaceSafetyOptions(IID_IDispatch, 3, 0), S_OK);

        const auto runnable = m_host->As<IRunnableObject>();
        QCOMPARE(runnable->IsRunning(), TRUE);
        QCOMPARE(runnable->Run(nullptr), S_OK);
        QCOMPARE(runnable->LockRunning(TRUE, FALSE), S_OK);
        QCOMPARE(runnable->SetContainedObject(TRUE), S_OK);
        CLSID running = CLSID_QuoteCtl;
        QCOMPARE(runnable->GetRunningClass(&running), E_UNEXPECTED);

        const auto link = m_host->As<IOleLink>();
        LPOLESTR display = reinterpret_cast<LPOLESTR>(1);
        QCOMPARE(link->GetSourceDisplayName(&display), E_FAIL);
        QVERIFY(!display);
        QCOMPARE(link->BindIfRunning(), S_OK);
        DWORD options = 0;
        QCOMPARE(link->GetUpdateOptions(&options), E_NOTIMPL);
        QCOMPARE(link->SetSourceDisplayName(u"x"), E_NOTIMPL);
        QCOMPARE(link->BindToSource(0, nullptr), E_NOTIMPL);
        QCOMPARE(link->Update(nullptr), E_NOTIMPL);

        CAUUID pages{7, reinterpret_cast<GUID*>(1)};
        QCOMPARE(m_host->As<ISpecifyPropertyPages>()->GetPages(&pages), S_OK);
        QCOMPARE(pages.cElems, 0u);
        QVERIFY(!pages.pElems);

        DWORD status = 0;
        QCOMPARE(m_host->As<IOleObject>()->GetMiscStatus(DVASPECT_CONTENT, &status), S_OK);
        QCOMPARE(status, 131473u);
    }

    void connectionPoints() {
        const auto container = m_host->As<IConnectionPointContainer>();
        CComPtr<IConnectionPoint> events;
        CComPtr<IConnectionPoint> notify;
        CComPtr<IConnectionPoint> none;
        QCOMPARE(container->FindConnectionPoint(DIID__QuoteEvents, &events), S_OK);
        QCOMPARE(container->FindConnectionPoint(IID_IPropertyNotifySink, &notify), S_OK);
        QCOMPARE(container->FindConnectionPoint(IID_IDispatch, &none), CONNECT_E_NOCONNECTION);
        CComPtr<IEnumConnectionPoints> all;
        QCOMPARE(container->EnumConnectionPoints(&all), S_OK);
        IConnectionPoint* points[3] = {};
        ULONG fetched = 0;
        QCOMPARE(all->Next(3, points, &fetched), S_FALSE);
        QCOMPARE(fetched, 2u);
        for (ULONG i = 0; i < fetched; ++i) {
            IID iid{};
            points[i]->GetConnectionInterface(&iid);
            QVERIFY(iid == (i == 0 ? DIID__QuoteEvents : IID_IPropertyNotifySink));
            points[i]->Release();
        }
        // A sink that is not an event sink cannot connect; a wrong cookie disconnects nothing.
        DWORD cookie = 0;
        CComPtr<IOleObject> notASink = m_host->As<IOleObject>();
        QCOMPARE(events->Advise(notASink, &cookie), CONNECT_E_CANNOTCONNECT);
        QCOMPARE(events->Unadvise(999), CONNECT_E_NOCONNECTION);
        CComPtr<IEnumConnections> connections;
        QCOMPARE(events->EnumConnections(&connections), S_OK);
        CONNECTDATA data{};
        QCOMPARE(connections->Next(1, &data, nullptr), S_OK);
        QCOMPARE(data.dwCookie, m_host->cookie);
        data.pUnk->Release();
        QCOMPARE(connections->Next(1, &data, nullptr), S_FALSE);
    }

    void persistenceOfTheExtent() {
        const auto ole = m_host->As<IOleObject>();
        SIZEL size{1234, 5678};
        QCOMPARE(ole->SetExtent(DVASPECT_CONTENT, &size), S_OK);
        QCOMPARE(m_host->As<IPersistStreamInit>()->IsDirty(), S_OK);

        auto* stream = new CMemoryStream;
        QCOMPARE(m_host->As<IPersistStreamInit>()->Save(stream, TRUE), S_OK);
        QCOMPARE(m_host->As<IPersistStreamInit>()->IsDirty(), S_FALSE);
        auto* bag = new CPropertyBag;
        QCOMPARE(m_host->As<IPersistPropertyBag>()->Save(bag, TRUE, TRUE), S_OK);
        QCOMPARE(bag->m_values.keys(), (QList<QString>{u"_cx"_qs, u"_cy"_qs}));
        QCOMPARE(bag->m_values.value(u"_cx"_qs).vt, VARTYPE(VT_UI4));
        QCOMPARE(bag->m_values.value(u"_cy"_qs).ulVal, 5678u);

        // A second control takes the extent from either form; nothing else is kept.
        Host other;
        QVERIFY(other.Create());
        stream->Seek(0, STREAM_SEEK_SET, nullptr);
        QCOMPARE(other.As<IPersistStreamInit>()->Load(stream), S_OK);
        SIZEL read{};
        QCOMPARE(other.As<IOleObject>()->GetExtent(DVASPECT_CONTENT, &read), S_OK);
        QCOMPARE(read.cx, 1234);
        QCOMPARE(read.cy, 5678);
        bag->m_values[u"_cx"_qs].ulVal = 42;
        QCOMPARE(other.As<IPersistPropertyBag>()->Load(bag, nullptr), S_OK);
        QCOMPARE(other.As<IViewObject2>()->GetExtent(DVASPECT_CONTENT, &read), S_OK);
        QCOMPARE(read.cx, 42);
        QCOMPARE(stream->Bytes().size(), 12);

        auto* shortStream = new CMemoryStream(QByteArray(5, '\0'));
        QCOMPARE(other.As<IPersistStreamInit>()->Load(shortStream), STG_E_READFAULT);
        shortStream->Release();
        stream->Release();
        bag->Release();
    }

    void refreshCycleByDispid() {
        const QString list = Tickers(120);
        CComVariant tickers{QStringView(list)};
        LONG busyInHandler = 1;
        LONG foundInHandler = 0;
        m_host->onQuote = [&](LONG) {
            // Called back from inside the event: the control is already idle.
            busyInHandler = m_host->Number(DISPID_QUOTE_ISBUSY);
            CComVariant q0{u"Q0"};
            foundInHandler = m_host->Number(DISPID_QUOTE_SETITEM, DISPATCH_METHOD, {q0});
        };
        QCOMPARE(m_host->Call(DISPID_QUOTE_GETQUOTE, DISPATCH_METHOD, {tickers}).vt, VARTYPE(VT_EMPTY));
        QCOMPARE(m_host->Number(DISPID_QUOTE_ERRORCODE), 0);
        QCOMPARE(m_host->Number(DISPID_QUOTE_ISBUSY), -1);
        WaitForQuote();
        QCOMPARE(m_host->quotes, QList<LONG>{0});
        QCOMPARE(busyInHandler, 0);
        QCOMPARE(foundInHandler, -1);
        QCOMPARE(m_server->RequestCount(), 3);

        CComVariant q119{u"Q119"};
        QCOMPARE(m_host->Number(DISPID_QUOTE_SETITEM, DISPATCH_METHOD, {q119}), -1);
        const QList<QByteArray> parts = CTestQuoteServer::DefaultLine(u"Q119"_qs).split(',');
        QCOMPARE(m_host->Text(DISPID_QUOTE_TICKER), u"Q119"_qs);
        QCOMPARE(m_host->Text(DISPID_QUOTE_LASTTRADE), QString::fromLatin1(parts[1]));
        QCOMPARE(m_host->Text(DISPID_QUOTE_DATE), u"11/10/1998"_qs);
        QCOMPARE(m_host->Text(DISPID_QUOTE_TIME), u"4:01PM"_qs);
        QCOMPARE(m_host->Text(DISPID_QUOTE_CHANGE), QString::fromLatin1(parts[4]));
        QCOMPARE(m_host->Text(DISPID_QUOTE_OPEN), QString::fromLatin1(parts[5]));
        QCOMPARE(m_host->Text(DISPID_QUOTE_HIGH), QString::fromLatin1(parts[6]));
        QCOMPARE(m_host->Text(DISPID_QUOTE_LOW), QString::fromLatin1(parts[7]));
        QCOMPARE(m_host->Text(DISPID_QUOTE_VOLUME).remove(QLatin1Char(',')), QString::fromLatin1(parts[8]));

        CComVariant missing{u"NOPE"};
        QCOMPARE(m_host->Number(DISPID_QUOTE_SETITEM, DISPATCH_METHOD, {missing}), 0);
        // No selection: S_FALSE passes through and nothing comes back.
        VARIANT result;
        VariantInit(&result);
        EXCEPINFO info{};
        QCOMPARE(RawInvoke(m_host->Disp(), DISPID_QUOTE_LASTTRADE, DISPATCH_PROPERTYGET, {}, &result, &info),
                 S_FALSE);
        QCOMPARE(result.vt, VARTYPE(VT_EMPTY));
    }

    // A null ticker selects nothing; an empty one selects the first line without a ticker.
    void nullAndEmptyTickers() {
        m_server->SetLine(u"E"_qs, ",5.5");
        CComVariant list{u"IBM,E"};
        m_host->Call(DISPID_QUOTE_GETQUOTE, DISPATCH_METHOD, {list});
        WaitForQuote();
        VARIANT null;
        VariantInit(&null);
        null.vt = VT_BSTR;
        null.bstrVal = nullptr;
        QCOMPARE(m_host->Number(DISPID_QUOTE_SETITEM, DISPATCH_METHOD, {null}), 0);
        CComVariant empty{u""};
        QCOMPARE(m_host->Number(DISPID_QUOTE_SETITEM, DISPATCH_METHOD, {empty}), -1);
        QCOMPARE(m_host->Text(DISPID_QUOTE_TICKER), QString());
        QCOMPARE(m_host->Text(DISPID_QUOTE_VOLUME), u"5"_qs);
        QCOMPARE(m_host->Text(DISPID_QUOTE_LASTTRADE), u"0"_qs);
    }

    void failuresThroughInvoke() {
        CComVariant list{u"IBM,MSFT"};
        m_server->QueueAnswer(CTestQuoteServer::Answer::Late(150));
        m_host->Call(DISPID_QUOTE_GETQUOTE, DISPATCH_METHOD, {list});
        // Busy: E_FAIL, inside the exception information when the caller gives room for it.
        VARIANT result;
        VariantInit(&result);
        EXCEPINFO info{};
        std::vector<VARIANT> args{list};
        QCOMPARE(RawInvoke(m_host->Disp(), DISPID_QUOTE_GETQUOTE, DISPATCH_METHOD, args, &result, &info),
                 DISP_E_EXCEPTION);
        QCOMPARE(info.scode, E_FAIL);
        ClearExcepInfo(&info);
        QCOMPARE(RawInvoke(m_host->Disp(), DISPID_QUOTE_GETQUOTE, DISPATCH_METHOD, args, &result, nullptr),
                 E_FAIL);
        try {
            m_host->Text(DISPID_QUOTE_VOLUME);
            QFAIL("a busy control answered a getter");
        } catch (const CDispatchException& e) {
            QCOMPARE(e.m_scError, E_FAIL);
        }
        WaitForQuote();

        QCOMPARE(RawInvoke(m_host->Disp(), 11, DISPATCH_METHOD, {}, &result, &info), DISP_E_MEMBERNOTFOUND);
        QCOMPARE(RawInvoke(m_host->Disp(), DISPID_QUOTE_SETITEM, DISPATCH_METHOD, {}, &result, &info),
                 DISP_E_BADPARAMCOUNT);
        QCOMPARE(RawInvoke(m_host->Disp(), DISPID_QUOTE_TICKER, DISPATCH_METHOD, {}, &result, &info),
                 DISP_E_MEMBERNOTFOUND);
        VARIANT notText;
        VariantInit(&notText);
        notText.vt = VT_UNKNOWN;
        notText.punkVal = nullptr;
        UINT argErr = 99;
        QCOMPARE(RawInvoke(m_host->Disp(), DISPID_QUOTE_SETITEM, DISPATCH_METHOD, {notText}, &result, &info,
                           &argErr),
                 DISP_E_TYPEMISMATCH);
        QCOMPARE(argErr, 0u);
    }

    void intervalByDispid() {
        CComVariant thirty{LONG(30)};
        m_host->Call(DISPID_QUOTE_INTERVAL, DISPATCH_PROPERTYPUT, {thirty});
        QCOMPARE(m_host->Number(DISPID_QUOTE_INTERVAL), 30);
        QTRY_VERIFY_WITH_TIMEOUT(m_host->timers >= 2, 30000);
        CComVariant minusFive{LONG(-5)};
        m_host->Call(DISPID_QUOTE_INTERVAL, DISPATCH_PROPERTYPUT, {minusFive});
        QCOMPARE(m_host->Number(DISPID_QUOTE_INTERVAL), -5);
        const int ticks = m_host->timers;
        QTest::qWait(120);
        QCOMPARE(m_host->timers, ticks);
    }

    void designModeRaisesNoTicks() {
        m_host->site->SetAmbientUserMode(false);
        CComVariant twenty{LONG(20)};
        m_host->Call(DISPID_QUOTE_INTERVAL, DISPATCH_PROPERTYPUT, {twenty});
        QCOMPARE(m_host->Number(DISPID_QUOTE_INTERVAL), 20);
        QTest::qWait(120);
        QCOMPARE(m_host->timers, 0);
        // Activated again in user mode, the stored value takes effect.
        m_host->site->SetAmbientUserMode(true);
        QCOMPARE(m_host->site->DoVerb(OLEIVERB_SHOW), S_OK);
        QTRY_VERIFY_WITH_TIMEOUT(m_host->timers >= 2, 30000);
    }

    void controlWindowIsAChildOfTheContainer() {
        HWND window = nullptr;
        QCOMPARE(m_host->As<IOleInPlaceObject>()->GetWindow(&window), S_OK);
        QVERIFY(window);
        QCOMPARE(window->parent(), &m_host->window);
        QVERIFY(m_host->site->IsInPlaceActive());
        QCOMPARE(m_host->As<IOleInPlaceObject>()->InPlaceDeactivate(), S_OK);
        QVERIFY(!m_host->site->IsInPlaceActive());
        QCOMPARE(m_host->As<IOleInPlaceObject>()->GetWindow(&window), E_FAIL);
    }

    void eventsReachEverySink() {
        QList<DISPID> second;
        DWORD cookie = 0;
        auto* sink = new CDispatchSink(DIID__QuoteEvents, [&](DISPID id, const DISPPARAMS*) {
            second.append(id);
            // Leaving during the event does not upset the walk over the sinks.
            DisconnectSink(m_host->site->Control(), DIID__QuoteEvents, cookie);
        });
        // Connected before the host's own sink would be: reconnect the host's after it.
        QCOMPARE(DisconnectSink(m_host->site->Control(), DIID__QuoteEvents, m_host->cookie), S_OK);
        QCOMPARE(ConnectSink(m_host->site->Control(), DIID__QuoteEvents, sink, &cookie), S_OK);
        QCOMPARE(ConnectSink(m_host->site->Control(), DIID__QuoteEvents, m_host->sink, &m_host->cookie),
                 S_OK);
        sink->Release();
        CComVariant list{u"IBM"};
        m_host->Call(DISPID_QUOTE_GETQUOTE, DISPATCH_METHOD, {list});
        WaitForQuote();
        QCOMPARE(second, QList<DISPID>{DISPID_QUOTEEVENTS_ONQUOTE});
        m_host->Call(DISPID_QUOTE_GETQUOTE, DISPATCH_METHOD, {list});
        WaitForQuote(2);
        QCOMPARE(second.size(), 1);
    }

    void noSinksNoTrouble() {
        QCOMPARE(DisconnectSink(m_host->site->Control(), DIID__QuoteEvents, m_host->cookie), S_OK);
        CComVariant list{u"IBM"};
        m_host->Call(DISPID_QUOTE_GETQUOTE, DISPATCH_METHOD, {list});
        QTRY_COMPARE_WITH_TIMEOUT(m_host->Number(DISPID_QUOTE_ISBUSY), 0, 30000);
        QVERIFY(m_host->quotes.isEmpty());
    }

    void abortByDispid() {
        m_server->QueueAnswer(CTestQuoteServer::Answer::Silent());
        QSignalSpy requests(m_server.get(), &CTestQuoteServer::RequestReceived);
        CComVariant list{u"IBM"};
        m_host->Call(DISPID_QUOTE_GETQUOTE, DISPATCH_METHOD, {list});
        QVERIFY(requests.wait(30000));
        m_host->Call(DISPID_QUOTE_ABORTASYNCDOWNLOAD, DISPATCH_METHOD);
        WaitForQuote();
        QVERIFY(m_host->quotes[0] != 0);
        QCOMPARE(m_host->Number(DISPID_QUOTE_ISBUSY), 0);
    }

    // Closing or letting the control go while a download runs raises nothing.
    void closeDuringDownload() {
        m_server->QueueAnswer(CTestQuoteServer::Answer::Late(100));
        QSignalSpy requests(m_server.get(), &CTestQuoteServer::RequestReceived);
        CComVariant list{u"IBM"};
        m_host->Call(DISPID_QUOTE_GETQUOTE, DISPATCH_METHOD, {list});
        QVERIFY(requests.wait(30000));
        m_host->site->DestroyControl();
        QCOMPARE(m_fx.CanUnloadNow(), S_OK);
        QTest::qWait(200);
        QVERIFY(m_host->quotes.isEmpty());
    }

    void drawing() {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(Qt::green);
        RECTL bounds{8, 4, 56, 44};
        m_host->site->SetAmbientBackColor(0x000000FF); // red, as 0x00BBGGRR
        {
            QPainter painter(&image);
            QCOMPARE(m_host->As<IViewObject>()->Draw(DVASPECT_CONTENT, &painter, &bounds), S_OK);
        }
        QCOMPARE(image.pixelColor(8, 4), QColor(Qt::red));
        QCOMPARE(image.pixelColor(55, 43), QColor(Qt::red));
        QCOMPARE(image.pixelColor(7, 4), QColor(Qt::green));
        QCOMPARE(image.pixelColor(56, 44), QColor(Qt::green));

        // Design mode: the icon at the top-left corner, the rest untouched.
        image.fill(Qt::green);
        m_host->site->SetAmbientUserMode(false);
        {
            QPainter painter(&image);
            QCOMPARE(m_host->As<IViewObject>()->Draw(DVASPECT_CONTENT, &painter, &bounds), S_OK);
        }
        QCOMPARE(image.pixelColor(8 + 1, 4 + 1), QColor(Qt::black)); // the icon's frame
        QCOMPARE(image.pixelColor(8, 4), QColor(Qt::green));         // its transparent corner
        QCOMPARE(image.pixelColor(50, 40), QColor(Qt::green));
        QCOMPARE(m_host->As<IViewObject>()->Draw(2, nullptr, &bounds), DV_E_DVASPECT);
    }

    void aboutBox() {
        QString caption;
        QString line;
        QTimer::singleShot(0, this, [&] {
            QWidget* box = QApplication::activeModalWidget();
            if (!box)
                return;
            caption = box->windowTitle();
            if (auto* label = box->findChild<QLabel*>(u"216"_qs))
                line = label->text();
            if (auto* ok = box->findChild<QPushButton*>(u"IDOK"_qs))
                ok->click();
            else
                box->close();
        });
        QCOMPARE(m_host->Call(DISPID_QUOTE_ABOUTBOX, DISPATCH_METHOD).vt, VARTYPE(VT_EMPTY));
        QCOMPARE(caption, u"About Kestrune Quote Control"_qs);
        QCOMPARE(line, u"Kestrune IP Control, Version 1, 0, 2, 0"_qs);
    }
};

QTEST_MAIN(TestTicoraControl)
#include "test_ticora_control.moc"
