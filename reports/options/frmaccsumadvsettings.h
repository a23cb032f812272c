#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

// The totals blocks of the accounting summary as a bit mask (1 members, 2 synagogue, 4 opening
// balance, 16 activities). The caller sets m_eResults, shows the dialog modally and copies
// m_eResults back when m_bIsChanged is true. The four boxes are kept hidden: the dialog shows its
// caption and buttons, and OK keeps only the four known bits.
class frmAccSumAdvSettings : public QDialog
{
    Q_OBJECT
public:
    explicit frmAccSumAdvSettings(QWidget* parent = nullptr);

    int m_eResults = 127;
    bool m_bIsChanged = false;

    QCheckBox* CheckActionsTot() const { return m_check[0]; }
    QCheckBox* CheckSynActionsTot() const { return m_check[1]; }
    QCheckBox* CheckKupActionsTot() const { return m_check[2]; }
    QCheckBox* CheckActActionsTot() const { return m_check[3]; }
    QPushButton* cmdOK() const { return m_cmdOK; }
    QPushButton* cmdCancel() const { return m_cmdCancel; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void loadMask();
    void confirm();

    bool m_loaded = false;
    QLabel* m_lblCaption;
    QCheckBox* m_check[4];
    QPushButton* m_cmdOK;
    QPushButton* m_cmdCancel;
};
