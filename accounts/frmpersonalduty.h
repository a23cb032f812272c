#pragma once

#include "accounts/bulkmembersdialog.h"

class QCheckBox;
class QGroupBox;
class QRadioButton;

// Charges one commitment to many members: a MemDebit per marked member, each optionally reduced
// by the member's discount percent.
class frmPersonalDuty : public BulkMembersDialog
{
    Q_OBJECT
public:
    frmPersonalDuty(const clsAppConf& conf, db::Database& database, QWidget* parent = nullptr);
    // The dialog's fields with the amount as read from its box.
    accounts::BulkChargeDraft draft(std::optional<double> amount) const;

    QRadioButton* OptionTax() const { return m_OptionTax; }
    QRadioButton* OptionDonation() const { return m_OptionDonation; }
    QCheckBox* chkRduc() const { return m_chkRduc; }

protected:
    int headingTextId() const override { return 1780; }
    int dateLabelTextId() const override { return 1784; }
    int reasonLabelTextId() const override { return 1783; }
    void LoadOwnControls() override;
    std::vector<ledger::MoneyDraft> rowsToSave(
        std::optional<double> amount, const ledger::MoneyRules& rules) const override;

private:
    QGroupBox* m_FrameCType;
    QRadioButton* m_OptionTax;
    QRadioButton* m_OptionDonation;
    QCheckBox* m_chkRduc;
};
