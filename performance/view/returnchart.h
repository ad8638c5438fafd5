#pragma once
// The portfolio against its benchmark: both cumulative returns as lines from 0 % on day 0 (the day
// before the period's first), in per cent of what was there then.

#include <QChartView>
#include <QDate>

#include <vector>

class CDateAxis;
class QLineSeries;
class QValueAxis;

class CReturnChart : public QChartView {
    Q_OBJECT
public:
    explicit CReturnChart(QWidget* parent = nullptr);
    // portfolio, benchmark: one cumulative return a day from `from` (ratios); benchmark empty when its
    // figures are unknown, its line then left out of the legend.
    void SetLines(const QDate& from, const QDate& to, const QString& portfolioName,
                  const std::vector<double>& portfolio, const QString& benchmarkName,
                  const std::vector<double>& benchmark);
    QLineSeries* PortfolioLine() const { return m_pPortfolio; }
    QLineSeries* BenchmarkLine() const { return m_pBenchmark; }

private:
    QLineSeries* m_pPortfolio;
    QLineSeries* m_pBenchmark;
    CDateAxis* m_pDates;
    QValueAxis* m_pPercent;
};
