/*
 * Loads the charting module on first use and passes calls on to the two functions it exports. Both
 * openers go through LoadPerformanceModule, which keeps the resolved pointers, or the reason they
 * are missing, for the rest of the run. The loaded check asks the shared QLibrary object directly,
 * so it never causes a load itself.
 */
#include "performancemodule.h"

#include "programmodule.h"
#include "prompt.h"

#include <QLibrary>

namespace performance {
namespace {

// Either both pointers are set or neither is, and then error holds the reason.
struct SPerformanceModule {
    MakePerformanceViewFunction makeView = nullptr;
    OpenHoldingChartFunction openChart = nullptr;
    QString error;
};

QLibrary& PerformanceLibrary() {
    static QLibrary library;
    return library;
}

// Loaded once; a module that cannot be loaded is not tried again in the same run.
const SPerformanceModule& LoadPerformanceModule() {
    static const SPerformanceModule module = [] {
        SPerformanceModule m;
        QLibrary& library = PerformanceLibrary();
        // Every symbol bound now: one the program does not provide fails here, not at its first use.
        library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
        m.makeView = reinterpret_cast<MakePerformanceViewFunction>(ResolveProgramModule(
            library, QStringLiteral("tavinel_performance"), kMakePerformanceViewSymbol, &m.error));
        if (!m.makeView)
            return m;
        // The symbol comes back untyped, so the alias must match the module's function exactly;
        // the cast hides any difference.
        m.openChart = reinterpret_cast<OpenHoldingChartFunction>(library.resolve(kOpenHoldingChartSymbol));
        if (!m.openChart) {
            m.error = library.errorString();
            // Cleared so that a module with just one of the entry points counts as failed for both
            // openers.
            m.makeView = nullptr;
        }
        return m;
    }();
    return module;
}

} // namespace
} // namespace performance

CView* MakePerformanceView(CProfile& profile, QString* error) {
    const performance::SPerformanceModule& module = performance::LoadPerformanceModule();
    if (!module.makeView) {
        if (error)
            *error = module.error;
        return nullptr;
    }
    return module.makeView(profile);
}

bool OpenHoldingChart(QWidget* parent, IPrompt* prompt, CProfile& profile, const QString& ticker,
                      std::vector<Trade> trades, const QDate& today) {
    const performance::SPerformanceModule& module = performance::LoadPerformanceModule();
    if (!module.openChart) {
        if (prompt)
            prompt->MessageBox(
                QStringLiteral("The chart of %1 cannot be shown: %2").arg(ticker, module.error),
                MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // A null window from the loaded module also gives false, with no message from here.
    return module.openChart(parent, profile, ticker, std::move(trades), today) != nullptr;
}

bool IsPerformanceModuleLoaded() {
    return performance::PerformanceLibrary().isLoaded();
}
