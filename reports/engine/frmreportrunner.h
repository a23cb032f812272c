#pragma once

#include "reports/engine/clsreportgenerator.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QSpinBox;

// Runs one report of any type with its default filter and columns, into the report viewer or a
// spreadsheet, until the report wizard takes over its place on the report command. One generator
// serves the window's runs, so a table filled once is reused.
class frmReportRunner : public QDialog
{
    Q_OBJECT
public:
    explicit frmReportRunner(QWidget* parent = nullptr);

    QComboBox* cboReportType() const { return m_type; }
    QSpinBox* txtHebrewYear() const { return m_year; }
    QCheckBox* chkOpenAsExcel() const { return m_excel; }

    // Opens a finished spreadsheet (default: the desktop's handler); tests replace it.
    std::function<void(const QString& path)> openFile;
    // Shows a prepared design (default: the report viewer); tests replace it.
    std::function<void(rpt::ReportDesign& design, int reportType)> showReport;
    QString lastSpreadsheet() const { return m_lastSpreadsheet; }

    // Runs the chosen report; false when it was cancelled, empty or failed (already shown).
    bool runReport();

private:
    clsReportGenerator m_generator;
    clsReportParams m_request;
    QComboBox* m_type;
    QSpinBox* m_year;
    QCheckBox* m_excel;
    QString m_lastSpreadsheet;
};
