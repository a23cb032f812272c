#pragma once

#include <QDialog>

class clsAppConf;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

// The printing options of the personal accountancy report: group titles regular or with the
// member's full address, and whether the subtotals are hidden. Reads and stores them in the
// configuration object (m_ePersAccTitleOption, m_bPersAccHideSubtotals); OK writes both to the INI
// file, Cancel and Esc store nothing.
class frmPersonalAccountingReportAdvancedSettings : public QDialog
{
    Q_OBJECT
public:
    // conf: the configuration whose options the dialog shows and stores; kept by reference.
    explicit frmPersonalAccountingReportAdvancedSettings(clsAppConf& conf, QWidget* parent = nullptr);

    QRadioButton* optRegular() const { return m_optRegular; }
    QRadioButton* optFullAddress() const { return m_optFullAddress; }
    QCheckBox* chkHideSubtotals() const { return m_chkHideSubtotals; }
    QPushButton* cmdOK() const { return m_cmdOK; }
    QPushButton* cmdCancel() const { return m_cmdCancel; }

private:
    void confirm();

    clsAppConf& m_conf;
    QLabel* m_lblCaption;
    QGroupBox* m_grpTitleOptions;
    QRadioButton* m_optRegular;
    QRadioButton* m_optFullAddress;
    QCheckBox* m_chkHideSubtotals;
    QPushButton* m_cmdOK;
    QPushButton* m_cmdCancel;
};
