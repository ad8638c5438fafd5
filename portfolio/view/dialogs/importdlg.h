#pragma once
// File > Import Transactions...: how the CSV file is read (encoding, separator,
// decimal and date forms, as detected and changeable), which column holds what
// (as guessed and changeable), a preview of every row with what it will book or
// why it cannot, and the import itself, all or nothing, with its summary.

#include "importdoc.h"

#include <QDialog>

#include <array>

class CAccountDoc;
class IPrompt;
class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;

class CImportDlg : public QDialog {
    Q_OBJECT
public:
    CImportDlg(IPrompt* prompt, CAccountDoc& doc, const QByteArray& csv, const QString& fileName,
               QWidget* parent = nullptr);

    // The outcome of the import once the dialog closed with Import.
    const ImportOutcome& Outcome() const { return m_outcome; }
    // The content the import replaced, for its undo step; empty when it wrote nothing.
    const QByteArray& ContentBefore() const { return m_before; }
    // The settings the preview shows now.
    const CsvImportSettings& Settings() const { return m_request.settings; }

    // Object names of the controls, for keyboard users' tests and the help.
    static QString RoleBoxName(ImportRole role) { return QStringLiteral("column") + ImportRoleName(role); }

private:
    void BuildReadingBoxes();
    void FillColumnBoxes();
    void ShowSettings();
    void OnReadingChanged();
    void OnFormChanged();
    void OnColumnChanged();
    void Preview();
    void OnImport();

    IPrompt* m_pPrompt;
    CAccountDoc& m_doc;
    QByteArray m_csv;
    CsvImportRequest m_request;
    ImportOutcome m_outcome;
    QByteArray m_before;
    bool m_bFilling = false;

    QComboBox* m_pEncoding = nullptr;
    QComboBox* m_pSeparator = nullptr;
    QComboBox* m_pDecimal = nullptr;
    QComboBox* m_pDateForm = nullptr;
    std::array<QComboBox*, kImportRoleCount> m_columns{};
    QTreeWidget* m_pPreview = nullptr;
    QLabel* m_pCount = nullptr;
    QPushButton* m_pImport = nullptr;
};
