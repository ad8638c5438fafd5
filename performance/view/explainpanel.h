#pragma once
// How a figure of the Performance window was reached: the figure chosen (by a click on it or in the
// list), its formula in words, start and end values, each flow with its date and amount and the days
// whose prices were missing, as rows that Copy puts on the clipboard and Save writes as CSV.

#include "explain.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

class CExplainPanel : public QWidget {
    Q_OBJECT
public:
    explicit CExplainPanel(QWidget* parent = nullptr);
    // The figures of a new period or view; the figure shown stays when it is still there.
    void SetAnalysis(const PerformanceAnalysis* analysis);
    void ShowKey(const QString& key);
    QString CurrentKey() const;
    const Explanation& Current() const { return m_current; }
    QTableWidget* Rows() const { return m_pRows; }
    QLabel* Heading() const { return m_pTitle; } // the figure, its value and its formula
    // Writes the CSV; false (and the message in *error) when it cannot, the old file kept.
    bool SaveCsv(const QString& path, QString* error) const;
    void CopyToClipboard() const;

private:
    void Fill();
    void OnSave();

    const PerformanceAnalysis* m_pAnalysis = nullptr;
    Explanation m_current;
    QComboBox* m_pKeys;
    QLabel* m_pTitle;
    QTableWidget* m_pRows;
    QPushButton* m_pCopy;
    QPushButton* m_pSave;
};
