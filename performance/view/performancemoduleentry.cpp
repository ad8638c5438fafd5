// The module "tavinel_performance" beside the program: the Performance window and the chart of
// one ticker on Qt Charts, loaded with the first of them (performance/module/performancemodule.h).
// The framework, the records and the quote client it uses are the program's, bound at load.

#include "holdingchart.h"
#include "performancemodule.h"
#include "performanceview.h"

extern "C" Q_DECL_EXPORT CView* TavinelMakePerformanceView(CProfile& profile) {
    return new CPerformanceView(profile);
}

extern "C" Q_DECL_EXPORT QWidget* TavinelOpenHoldingChart(QWidget* parent, CProfile& profile,
                                                          const QString& ticker, std::vector<Trade> trades,
                                                          const QDate& today) {
    return ShowHoldingChart(parent, profile, ticker, std::move(trades), today);
}
