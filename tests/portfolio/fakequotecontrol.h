#pragma once
// A quote control for tests of the quote cycle: records every call, answers
// from fields the test sets.

#include "quotecycle.h"

#include <QStringList>

class CFakeQuoteControl : public IQuoteControl {
public:
    QStringList calls;     // "Interval 50", "GetQuote IBM,MSFT", "Abort"
    QList<long> intervals; // every Interval given
    bool accept = true;    // GetQuote accepted
    long errorCode = 0;    // ErrorCode after GetQuote
    long busy = 0;

    void SetInterval(long ms) override {
        intervals << ms;
        calls << QStringLiteral("Interval %1").arg(ms);
    }
    bool GetQuote(const QString& tickers) override {
        calls << QStringLiteral("GetQuote ") + tickers;
        if (accept && errorCode == 0)
            busy = 1;
        return accept;
    }
    long GetErrorCode() override { return errorCode; }
    long GetIsBusy() override { return busy; }
    void AbortAsyncDownload() override { calls << QStringLiteral("Abort"); }
    long SetItem(const QString&) override { return 0; }
    QString GetLastTrade() override { return {}; }
    QString GetChange() override { return {}; }
    QString GetVolume() override { return {}; }
    QString GetOpen() override { return {}; }
    QString GetHigh() override { return {}; }
    QString GetLow() override { return {}; }
    QString GetDate() override { return {}; }
    QString GetTime() override { return {}; }
};
