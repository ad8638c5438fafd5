#pragma once
// CQuoteCtl: the main program's hold on one quote control. It creates the control by
// its class identifier as a hidden child of a view, turns each call into a dispatch
// call by DISPID, and hands the control's events on as the signals OnQuote and
// OnTimer. A call the control answers with a failure throws CDispatchException.
// Without a control every call does nothing: texts are empty, SetItem and GetIsBusy
// give 0 and GetErrorCode gives E_FAIL (so a view never waits for an OnQuote).

#include "comtypes.h"
#include "dispcall.h"

#include <QObject>
#include <QString>

struct IDispatch;
struct IUnknown;
class COleControlSite;
class CDispatchSink;

class CQuoteCtl : public QObject {
    Q_OBJECT
public:
    explicit CQuoteCtl(QObject* parent = nullptr);
    ~CQuoteCtl() override;

    // Creates the control (class QuoteCtl, through the class registry) as a hidden
    // child of parentView with the given control identifier, and connects its events.
    // False, with no control, when it cannot be made; *phr then says why.
    bool CreateControl(QObject* parentView, int nID, HRESULT* phr = nullptr);
    bool HasControl() const { return m_pDispatch != nullptr; }
    int GetDlgCtrlID() const { return m_nID; }
    // Lets the control go (it is closed first).
    void DestroyControl();

    // The calls of IQuoteCtl the views use.
    void GetQuote(const QString& tickers);
    QString GetVolume();
    QString GetLastTrade();
    QString GetDate();
    QString GetTime();
    QString GetChange();
    QString GetOpen();
    QString GetHigh();
    QString GetLow();
    void SetInterval(long ms);
    long GetErrorCode();
    void AbortAsyncDownload();
    long SetItem(const QString& ticker);
    long GetIsBusy();

    // Any text property by DISPID (Ticker included), for hosts beyond the views.
    QString GetTextProperty(DISPID id);

    // Beyond IQuoteCtl: the quote server and the download time limit of this control
    // (otherwise the program's setting and 30 seconds).
    void SetServer(const QString& base);
    // The server of this run (empty: the setting's), unless SetServer chose one.
    void SetRunServer(const QString& base);
    void SetTimeout(int ms);

    IUnknown* GetControlUnknown() const;

signals:
    void OnQuote(long nErrorCode);
    void OnTimer();

private:
    CComVariant Call(DISPID id, WORD flags, std::initializer_list<VARIANT> args = {});
    void OnEvent(DISPID id, const struct DISPPARAMS* params);
    void PutServer(const QString& base);

    int m_nID = 0;
    QObject* m_pHolder = nullptr;
    COleControlSite* m_pSite = nullptr;
    IDispatch* m_pDispatch = nullptr;
    CDispatchSink* m_pSink = nullptr;
    DWORD m_dwCookie = 0;
    bool m_bServerChosen = false;
};
