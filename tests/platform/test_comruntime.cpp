// The component runtime's pieces: identifiers, counted strings, variants, dispatch
// arguments and calls, type information and connection points.

#include "bstr.h"
#include "connpoint.h"
#include "dispcall.h"
#include "guid.h"
#include "typeinfo.h"

#include <QTest>

namespace {

// A small object with one connection point, as a control would have.
class CSource final : public IConnectionPointContainer {
public:
    CSource() : m_point(this, IID_IPropertyNotifySink, &m_lock) {}
    HRESULT QueryInterface(REFIID riid, void** ppv) override {
        return QueryOneInterface<IConnectionPointContainer>(this, riid, ppv);
    }
    ULONG AddRef() override { return ++m_cRef; }
    ULONG Release() override { return --m_cRef; }
    HRESULT EnumConnectionPoints(IEnumConnectionPoints** ppEnum) override {
        return CreateConnectionPointEnum({&m_point}, ppEnum);
    }
    HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) override {
        *ppCP = nullptr;
        if (riid != IID_IPropertyNotifySink)
            return CONNECT_E_NOCONNECTION;
        *ppCP = &m_point;
        AddRef();
        return S_OK;
    }
    QRecursiveMutex m_lock;
    CConnectionPoint m_point;
    ULONG m_cRef = 1;
};

class CNotifySink final : public IPropertyNotifySink {
public:
    HRESULT QueryInterface(REFIID riid, void** ppv) override {
        return QueryOneInterface<IPropertyNotifySink>(this, riid, ppv);
    }
    ULONG AddRef() override { return ++m_cRef; }
    ULONG Release() override { return --m_cRef; }
    HRESULT OnChanged(DISPID) override { return S_OK; }
    HRESULT OnRequestEdit(DISPID) override { return S_OK; }
    ULONG m_cRef = 1;
};

// A dispatch object answering one failing member the way the quote control does.
class CFailing final : public IDispatch {
public:
    HRESULT QueryInterface(REFIID, void** ppv) override {
        *ppv = this;
        return S_OK;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* info,
                   UINT*) override {
        m_flags = flags;
        m_args.clear();
        for (UINT i = 0; i < params->cArgs; ++i) {
            CComVariant v;
            VariantChangeType(&v, &params->rgvarg[i], 0, VT_BSTR);
            m_args.append(BstrToQString(v.bstrVal));
        }
        m_named = params->cNamedArgs ? params->rgdispidNamedArgs[0] : 0;
        if (id == 1) {
            info->scode = E_FAIL;
            info->bstrDescription = SysAllocString(u"busy");
            return DISP_E_EXCEPTION;
        }
        if (id == 2)
            return E_ACCESSDENIED;
        if (result) {
            result->vt = VT_I4;
            result->lVal = 7;
        }
        return S_FALSE;
    }
    WORD m_flags = 0;
    QStringList m_args;
    DISPID m_named = 0;
};

} // namespace

class TestComRuntime : public QObject {
    Q_OBJECT
private slots:
    void guids_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("braces") << u"{1138B53D-6B1E-11D1-B954-0000F654E814}"_qs << true;
        QTest::newRow("lower case") << u"{1138b53d-6b1e-11d1-b954-0000f654e814}"_qs << true;
        QTest::newRow("no braces") << u"1138B53D-6B1E-11D1-B954-0000F654E814"_qs << true;
        QTest::newRow("one brace") << u"{1138B53D-6B1E-11D1-B954-0000F654E814"_qs << false;
        QTest::newRow("short") << u"{1138B53D-6B1E-11D1-B954-0000F654E81}"_qs << false;
        QTest::newRow("bad digit") << u"{1138B53D-6B1E-11D1-B954-0000F654E81G}"_qs << false;
        QTest::newRow("dash misplaced") << u"{1138B53D6-B1E-11D1-B954-0000F654E814}"_qs << false;
        QTest::newRow("empty") << QString() << false;
    }
    void guids() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        GUID g{};
        QCOMPARE(GuidFromString(text, &g), valid);
        if (valid) {
            const GUID expected = ParseGuid("1138B53D-6B1E-11D1-B954-0000F654E814");
            QVERIFY(g == expected);
            QCOMPARE(g.Data1, 0x1138B53Du);
            QCOMPARE(g.Data4[0], 0xB9);
            QCOMPARE(g.Data4[7], 0x14);
            QCOMPARE(GuidToString(g), u"{1138B53D-6B1E-11D1-B954-0000F654E814}"_qs);
        }
    }

    void bstrs() {
        QCOMPARE(SysStringLen(nullptr), 0u);
        QVERIFY(BstrView(nullptr).isNull());
        BSTR empty = SysAllocQString(u"");
        QVERIFY(empty);
        QVERIFY(!BstrView(empty).isNull());
        QCOMPARE(SysStringLen(empty), 0u);
        SysFreeString(empty);
        const char16_t withZero[] = {u'a', 0, u'b'};
        BSTR s = SysAllocStringLen(withZero, 3);
        QCOMPARE(SysStringLen(s), 3u);
        QCOMPARE(s[3], u'\0');
        QCOMPARE(BstrToQString(s), QStringView(withZero, 3).toString());
        SysFreeString(s);
        BSTR c = SysAllocString(u"Kestrune");
        QCOMPARE(BstrToQString(c), u"Kestrune"_qs);
        SysFreeString(c);
        SysFreeString(nullptr);
    }

    void conversions_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("to");
        QTest::addColumn<HRESULT>("hr");
        QTest::addColumn<QString>("result");
        QTest::newRow("text to number") << int(VT_BSTR) << u" 42 "_qs << int(VT_I4) << S_OK << u"42"_qs;
        QTest::newRow("text not a number")
            << int(VT_BSTR) << u"4x"_qs << int(VT_I4) << DISP_E_TYPEMISMATCH << QString();
        QTest::newRow("number to text") << int(VT_I4) << u"-7"_qs << int(VT_BSTR) << S_OK << u"-7"_qs;
        QTest::newRow("empty to number") << int(VT_EMPTY) << QString() << int(VT_I4) << S_OK << u"0"_qs;
        QTest::newRow("empty to text") << int(VT_EMPTY) << QString() << int(VT_BSTR) << S_OK << QString();
        QTest::newRow("too large") << int(VT_BSTR) << u"3000000000"_qs << int(VT_I4) << DISP_E_OVERFLOW
                                   << QString();
        QTest::newRow("unsigned") << int(VT_BSTR) << u"3000000000"_qs << int(VT_UI4) << S_OK
                                  << u"3000000000"_qs;
        QTest::newRow("negative unsigned")
            << int(VT_I4) << u"-1"_qs << int(VT_UI4) << DISP_E_OVERFLOW << QString();
        QTest::newRow("to bool") << int(VT_I4) << u"5"_qs << int(VT_BOOL) << S_OK << u"True"_qs;
    }
    void conversions() {
        QFETCH(int, kind);
        QFETCH(QString, source);
        QFETCH(int, to);
        QFETCH(HRESULT, hr);
        QFETCH(QString, result);
        CComVariant src;
        if (kind == VT_BSTR)
            src = CComVariant(QStringView(source));
        else if (kind == VT_I4)
            src = CComVariant(LONG(source.toInt()));
        CComVariant out;
        QCOMPARE(VariantChangeType(&out, &src, 0, VARTYPE(to)), hr);
        if (FAILED(hr))
            return;
        QCOMPARE(int(out.vt), to);
        CComVariant text;
        QCOMPARE(VariantChangeType(&text, &out, 0, VT_BSTR), S_OK);
        QCOMPARE(BstrToQString(text.bstrVal), result.isNull() ? QString() : result);
    }

    void nullTextStaysNull() {
        VARIANT src;
        VariantInit(&src);
        src.vt = VT_BSTR;
        src.bstrVal = nullptr;
        CComVariant out;
        QCOMPARE(VariantChangeType(&out, &src, 0, VT_BSTR), S_OK);
        QVERIFY(!out.bstrVal);
    }

    void referencesAndCopies() {
        LONG n = 99;
        VARIANT ref;
        VariantInit(&ref);
        ref.vt = VT_I4 | VT_BYREF;
        ref.plVal = &n;
        CComVariant out;
        QCOMPARE(VariantChangeType(&out, &ref, 0, VT_I4), S_OK);
        QCOMPARE(out.lVal, 99);
        CComVariant text{u"copy me"};
        CComVariant copy(text);
        QVERIFY(copy.bstrVal != text.bstrVal);
        QCOMPARE(BstrToQString(copy.bstrVal), u"copy me"_qs);
    }

    void argumentsComeLastFirst() {
        CComVariant first{u"first"};
        CComVariant second{LONG(2)};
        VARIANT args[2] = {second, first};
        DISPPARAMS params{args, nullptr, 2, 0};
        CComVariant v;
        QCOMPARE(DispGetParam(&params, 0, VT_BSTR, &v, nullptr), S_OK);
        QCOMPARE(BstrToQString(v.bstrVal), u"first"_qs);
        CComVariant w;
        QCOMPARE(DispGetParam(&params, 1, VT_I4, &w, nullptr), S_OK);
        QCOMPARE(w.lVal, 2);
        CComVariant x;
        QCOMPARE(DispGetParam(&params, 2, VT_I4, &x, nullptr), DISP_E_PARAMNOTFOUND);
        UINT argErr = 9;
        CComVariant y;
        QCOMPARE(DispGetParam(&params, 0, VT_I4, &y, &argErr), DISP_E_TYPEMISMATCH);
        QCOMPARE(argErr, 1u);
        // The memory of args belongs to first and second.
        args[0] = VARIANT{};
        args[1] = VARIANT{};
    }

    void dispatchCalls() {
        CFailing target;
        CComVariant a{u"a"};
        CComVariant b{LONG(5)};
        const CComVariant r = DispInvoke(&target, 3, DISPATCH_METHOD, {a, b});
        QCOMPARE(r.lVal, 7);
        QCOMPARE(target.m_args, (QStringList{u"5"_qs, u"a"_qs}));
        DispInvoke(&target, 3, DISPATCH_PROPERTYPUT, {b});
        QCOMPARE(target.m_named, DISPID_PROPERTYPUT);
        try {
            DispInvoke(&target, 1, DISPATCH_METHOD);
            QFAIL("no exception");
        } catch (const CDispatchException& e) {
            QCOMPARE(e.m_scError, E_FAIL);
            QCOMPARE(e.m_strDescription, u"busy"_qs);
        }
        try {
            DispInvoke(&target, 2, DISPATCH_PROPERTYGET);
            QFAIL("no exception");
        } catch (const CDispatchException& e) {
            QCOMPARE(e.m_scError, E_ACCESSDENIED);
        }
    }

    void connectionPoints() {
        CSource source;
        CNotifySink sink;
        DWORD c1 = 0;
        DWORD c2 = 0;
        QCOMPARE(ConnectSink(&source, IID_IPropertyNotifySink, &sink, &c1), S_OK);
        QCOMPARE(ConnectSink(&source, IID_IPropertyNotifySink, &sink, &c2), S_OK);
        QCOMPARE(c1, 1u);
        QCOMPARE(c2, 2u);
        QCOMPARE(sink.m_cRef, 3u);
        QCOMPARE(DisconnectSink(&source, IID_IPropertyNotifySink, c1), S_OK);
        QCOMPARE(DisconnectSink(&source, IID_IPropertyNotifySink, c1), CONNECT_E_NOCONNECTION);
        // The empty entry stays in place, so a walk keeps its order; its cookie is used again.
        QCOMPARE(source.m_point.SinkCount(), size_t(2));
        QVERIFY(!source.m_point.Sink(0));
        DWORD c3 = 0;
        QCOMPARE(ConnectSink(&source, IID_IPropertyNotifySink, &sink, &c3), S_OK);
        QCOMPARE(c3, 1u);
        QCOMPARE(ConnectSink(&source, IID_IDispatch, &sink, &c3), CONNECT_E_NOCONNECTION);
        source.m_point.DisconnectAll();
        QCOMPARE(sink.m_cRef, 1u);
        QCOMPARE(source.m_cRef, 1u);
    }

    void typeInformation() {
        static const TypeMemberDesc members[] = {
            {u"Run", 1, INVOKE_FUNC, VT_EMPTY, 0, {}, u"method Run"},
            {u"Speed", 2, INVOKE_PROPERTYGET, VT_I4, 0, {}, nullptr},
            {u"Speed", 2, INVOKE_PROPERTYPUT, VT_EMPTY, 1, {VT_I4}, nullptr},
        };
        static const TypeDesc desc = {ParseGuid("00000000-0000-0000-0000-000000000001"),
                                      TKIND_DISPATCH,
                                      u"IThing",
                                      u"IThing Interface",
                                      TYPEFLAG_FDUAL,
                                      1,
                                      0,
                                      members,
                                      3,
                                      nullptr,
                                      0};
        CComPtr<ITypeInfo> info;
        QCOMPARE(CreateTypeInfo(desc, &info), S_OK);
        std::u16string name = u"speed";
        LPOLESTR names[2] = {name.data(), name.data()};
        MEMBERID ids[2] = {};
        QCOMPARE(info->GetIDsOfNames(names, 1, ids), S_OK);
        QCOMPARE(ids[0], 2);
        QCOMPARE(info->GetIDsOfNames(names, 2, ids), DISP_E_UNKNOWNNAME);
        QCOMPARE(ids[1], DISPID_UNKNOWN);
        FUNCDESC f{};
        QCOMPARE(info->GetFuncDesc(2, &f), S_OK);
        QCOMPARE(f.invkind, INVOKE_PROPERTYPUT);
        QCOMPARE(info->GetFuncDesc(3, &f), TYPE_E_ELEMENTNOTFOUND);
        CComBSTR doc;
        QCOMPARE(info->GetDocumentation(1, nullptr, &doc), S_OK);
        QCOMPARE(doc.ToQString(), u"method Run"_qs);
        QCOMPARE(info->GetDocumentation(9, nullptr, nullptr), TYPE_E_ELEMENTNOTFOUND);
    }
};

QTEST_APPLESS_MAIN(TestComRuntime)
#include "test_comruntime.moc"
