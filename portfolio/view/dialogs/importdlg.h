#pragma once
// File > Import Transactions...: how the CSV file is read (encoding, separator,
// decimal and date forms, the portfolio's currency, as detected and
// changeable), which column holds what and what each type value books (as
// guessed, saved for the header or changed), the question of US or European
// dates where both fit, a preview of every row with what it will book or why it
// cannot (rows already booked ticked to book them again), and the import
// itself, all or nothing, with its summary.

#include "importdoc.h"

#include <QDialog>

#include <array>

class CAccountDoc;
class CProfile;
class IPrompt;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

class CImportDlg : public QDialog {
    Q_OBJECT
public:
    // profile: where mappings and the currency are remembered (none: nothing is).
    CImportDlg(IPrompt* prompt, CAccountDoc& doc, const QByteArray& csv, const QString& fileName,
               CProfile* profile = nullptr, QWidget* parent = nullptr);

    // The outcome of the import once the dialog closed with Import.
    const ImportOutcome& Outcome() const { return m_outcome; }
    // The content the import replaced, for its undo step; empty when it wrote nothing.
    const QByteArray& ContentBefore() const { return m_before; }
    // The settings the preview shows now.
    const CsvImportSettings& Settings() const { return m_request.settings; }

    // Object names of the controls, for keyboard users' tests and the help.
    static QString RoleBoxName(ImportRole role) {
        return QStringLiteral("column") + ImportRoleName(role).remove(u' ');
    }
    // Where the settings keep saved mappings (one entry per header) and the currency.
    static QString ProfileSection() { return QStringLiteral("Import Profiles"); }
    static QString CurrencySection() { return QStringLiteral("Import"); }

private:
    void FillColumnBoxes();
    void FillTypes();
    void ShowSettings();
    void ShowDateQuestion();
    void GuessFromHeader();
    void OnReadingChanged();
    void OnFormChanged();
    void OnColumnChanged();
    void OnMoreColumns(ImportRole role);
    void OnTypeChanged();
    void OnPreviewItemChanged(QTreeWidgetItem* item);
    void OnForgetProfile();
    void Preview();
    void OnImport();

    IPrompt* m_pPrompt;
    CAccountDoc& m_doc;
    CProfile* m_pProfile;
    QByteArray m_csv;
    CsvImportRequest m_request;
    CsvImportSettings m_guessed; // the guess for the header, to tell the user's own mapping
    ImportOutcome m_outcome;
    QByteArray m_before;
    bool m_bFilling = false;

    QLabel* m_pHeaderLine = nullptr;
    QComboBox* m_pEncoding = nullptr;
    QComboBox* m_pSeparator = nullptr;
    QComboBox* m_pDecimal = nullptr;
    QComboBox* m_pDateForm = nullptr;
    QComboBox* m_pCurrency = nullptr;
    std::array<QComboBox*, kImportRoleCount> m_columns{};
    std::array<QToolButton*, kImportRoleCount> m_more{};
    QTreeWidget* m_pTypes = nullptr;
    QGroupBox* m_pDateQuestion = nullptr;
    QLabel* m_pDateExamples = nullptr;
    QRadioButton* m_pEuropean = nullptr;
    QRadioButton* m_pUs = nullptr;
    QWidget* m_pProfileRow = nullptr;
    QTreeWidget* m_pPreview = nullptr;
    QLabel* m_pCount = nullptr;
    QPushButton* m_pImport = nullptr;
};
