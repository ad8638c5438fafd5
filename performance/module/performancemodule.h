#pragma once
// The Performance window and the chart of one ticker are drawn with Qt Charts (and its OpenGL
// libraries), which a start has no use for: they live in the module "tavinel_performance" beside the
// program, loaded with the first of them. The windows that open them see only these calls. The module
// takes the framework, the records and the quote client from the program that loads it, which must
// export its symbols (ENABLE_EXPORTS) and link them.

#include "trades.h"

#include <QDate>
#include <QString>

#include <vector>

class CProfile;
class IPrompt;
class CView;
class QWidget;

// A new Performance window's view; null, with the reason in *error, when the module cannot be loaded.
CView* MakePerformanceView(CProfile& profile, QString* error);

// Opens the chart of ticker as a window of its own above parent's window (see ShowHoldingChart);
// trades are the portfolio's (empty for a watch entry). False, with the reason told through prompt,
// when the module cannot be loaded.
bool OpenHoldingChart(QWidget* parent, IPrompt* prompt, CProfile& profile, const QString& ticker,
                      std::vector<Trade> trades, const QDate& today = QDate::currentDate());

// Whether the module has been loaded (for the checks that a start leaves it out).
bool IsPerformanceModuleLoaded();

// The module's entry points, as it exports them.
using MakePerformanceViewFunction = CView* (*)(CProfile& profile);
using OpenHoldingChartFunction = QWidget* (*)(QWidget* parent, CProfile& profile, const QString& ticker,
                                              std::vector<Trade> trades, const QDate& today);
inline constexpr const char* kMakePerformanceViewSymbol = "TavinelMakePerformanceView";
inline constexpr const char* kOpenHoldingChartSymbol = "TavinelOpenHoldingChart";
