#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;

// What a label of the label report shows: the family name (0), the family and first names (1), the
// first name (2) or all fields (3), and with all fields whether the family head's titles print.
// A fresh modal dialog for every use; the caller reads the two public fields after it closes.
class frmStickerSubTypes : public QDialog
{
    Q_OBJECT
public:
    explicit frmStickerSubTypes(QWidget* parent = nullptr);

    int m_eSelectedReportType = -1; // the chosen sub-type 0-3; -1 when closed without OK
    bool m_bDisplayTitles = false; // print the family head's titles (sub-type 3 only)

    QRadioButton* Option(int index) const { return m_option[index]; }
    QCheckBox* chkDisplayTtls() const { return m_chkDisplayTtls; }
    QPushButton* cmdOK() const { return m_cmdOK; }
    QPushButton* cmdCancel() const { return m_cmdCancel; }

private:
    void optionChosen(int index);
    void confirm();

    QLabel* m_lblCaption;
    QRadioButton* m_option[4];
    QCheckBox* m_chkDisplayTtls;
    QPushButton* m_cmdOK;
    QPushButton* m_cmdCancel;
};
