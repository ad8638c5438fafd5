#pragma once
// What each transaction of a portfolio books into its account record: the
// history entry, the cash and the holdings. No windows here; the view asks the
// user, calls these and saves the file.

#include "oledatetime.h"

#include <QDate>
#include <QString>

#include <memory>
#include <vector>

class CTickerObj;
class CUserObj;

// A purchase: a Purchase entry copied from the record, the cost and then the
// commission taken from the cash. A purchase dated before splits of its ticker
// already in the history is converted by them: the entry keeps what was traded,
// the record (the holding to be) takes shares x ratio and price / ratio of each,
// and a Split entry for this lot is added with the split's date. The holdings
// are left to the caller.
void BookPurchase(CUserObj& account, CTickerObj& purchase);

// The first holding with exactly this ticker (case matters), null when none.
CTickerObj* FindHolding(const CUserObj& account, const QString& ticker);

// Merges every holding of the record's ticker into it and appends it: the shares
// add up and the price becomes the share-weighted average of all the prices, so
// the cost of the position stays what it was. Returns the merged holding.
CTickerObj* ConsolidateHolding(CUserObj& account, std::unique_ptr<CTickerObj> purchase);

struct SaleValues {
    double quantity = 0.0;
    double price = 0.0;
    double commission = 0.0;
    COleDateTime when; // a null or zero date: now
};
// Sells from holding (which must be one of the account's holdings): a Sale entry
// with the profit price x quantity - quantity x purchase price, the proceeds
// added and the commission taken from the cash. Selling every share removes and
// destroys the holding; returns true then. A quantity that is the holding's count
// once both are rounded to six decimals sells all of it.
// A sale dated before splits of the holding's lot is converted by them: the
// entry keeps the quantity and the lot's purchase price as they were on the sale
// date, the holding loses quantity x ratio shares.
bool BookSale(CUserObj& account, CTickerObj* holding, const SaleValues& sale);
// Whether the sale sells every share of the holding (its row goes first).
bool SaleSellsAll(const CUserObj& account, const CTickerObj& holding, const SaleValues& sale);
// The holding's shares as they were on day: before the splits of its lot after it.
double SharesHeldOn(const CUserObj& account, const CTickerObj& holding, const QDate& day);

// A sale of shares of ticker from the holdings bought on or before its date,
// the oldest purchase first; the commission goes with the first part. Empty,
// with refusal set, when those holdings hold too few shares.
struct SalePart {
    CTickerObj* holding = nullptr;
    SaleValues sale;
};
// holdingsOfTicker, when the caller keeps them (an import), are the holdings
// of ticker, so that the account's other holdings need not be looked at.
std::vector<SalePart> PlanSale(const CUserObj& account, const QString& ticker, const SaleValues& sale,
                               QString* refusal, const std::vector<CTickerObj*>* holdingsOfTicker = nullptr);

// Many bookings into one account in a row (an import): while one lives, the
// history entries of a ticker (its splits, purchases) are looked up per ticker
// instead of in the whole history, so each booking costs the same however long
// the history grows. Only the
// functions here may add to or change the account's history meanwhile.
class CBookingBatch {
public:
    explicit CBookingBatch(const CUserObj& account);
    ~CBookingBatch();
    CBookingBatch(const CBookingBatch&) = delete;
    CBookingBatch& operator=(const CBookingBatch&) = delete;

private:
    bool m_bOwner = false; // false for a batch inside another
};

// A split of a ticker already in the history: its date and time, the ratio of
// shares after to shares before and its comment.
struct BookedSplit {
    COleDateTime when;
    double ratio = 1.0;
    QString comment;
};
// The splits of ticker dated after day (each split day once, oldest first); with
// lot, only the Split entries of that holding (same purchase date and time).
std::vector<BookedSplit> SplitsAfter(const CUserObj& account, const QString& ticker, const QDate& day,
                                     const CTickerObj* lot = nullptr);
// The day an entry counts on: a Sale's or Split's own date, else its purchase date
// (older files leave the sale date empty); invalid without a date.
QDate EntryDay(const CTickerObj& entry);
// The shares of a Split entry's lot before the split (it is a copy of the lot
// taken then); 0 when the entry cannot tell.
double SharesBeforeSplit(const CTickerObj& entry);

struct SplitValues {
    double shares = 0.0; // as shown in the dialog
    double price = 0.0;  // purchase price as shown
    double sharesAfter = 0.0;
    double priceAfter = 0.0;
    COleDateTime purchaseDate;
    COleDateTime splitDate;
    QString comment;
};
// A Split entry (shares after, profit shares x price - price after x shares
// after, the purchase date and the comment; the split date in m_dtSale), then the
// holding takes the shares and price after the split. The cash stays.
void BookSplit(CUserObj& account, CTickerObj* holding, const SplitValues& split);

struct OtherEntryValues {
    int type = 3; // Interest
    QString ticker;
    QString company;
    double cash = 0.0;
    COleDateTime date;
    QString comment;
};
// A new entry of the chosen type with the date, comment, ticker, company and the
// amount (in m_dProfit, so the history shows it); the amount is added to the cash.
void BookOtherEntry(CUserObj& account, const OtherEntryValues& entry);
// Portfolio Properties' new cash: the difference to the cash before is booked as an Other entry of
// type Other dated `today` (a deposit when more, a withdrawal when less), so the whole portfolio's
// return sees the money come and go. No entry when the cash stays (to the cent).
void BookCashChange(CUserObj& account, double cash, const COleDateTime& today);

// The fields of a holding that Stock Properties edits.
struct HoldingValues {
    QString ticker;
    QString company;
    double shares = 0.0;
    double price = 0.0;
    double commission = 0.0;
    COleDateTime purchaseDate;
    QString comment;
};
HoldingValues GetHoldingValues(const CTickerObj& holding);
// Writes the values back and recomputes the derived values; the history stays.
void SetHoldingValues(CTickerObj& holding, const HoldingValues& values);

// Bookings that would give an amount no one can read back as money are refused
// before anything changes: a cost, proceeds, amount or resulting cash that is
// not finite or beyond this, either sign. Each check below says why in a line
// for the user, or gives an empty text when the booking may go ahead.
inline constexpr double kMaxBookedAmount = 1e13;
QString PurchaseRefusal(const CUserObj& account, const CTickerObj& purchase);
QString SaleRefusal(const CUserObj& account, const CTickerObj& holding, const SaleValues& sale);
// The part of SaleRefusal about the date: the holding bought after it, or too
// few of its shares held then.
QString SaleDateRefusal(const CUserObj& account, const CTickerObj& holding, const SaleValues& sale);
QString SplitRefusal(const SplitValues& split);
QString OtherEntryRefusal(const CUserObj& account, const OtherEntryValues& entry);
// An entry's ticker may be left empty; what is there must be a ticker by the quote gateway's rules.
QString OptionalTickerRefusal(const QString& ticker);
QString HoldingRefusal(const HoldingValues& values);
// The cash as Portfolio Properties sets it.
QString CashRefusal(double cash);

// The commission the sale, split and properties dialogs show: the sale
// commission when there is one, else the purchase commission.
double ShownCommission(const CTickerObj& holding);
