#pragma once

#include "accounts/bulkmembersdialog.h"

class QComboBox;

// Credits one payment to many members: a MemPayment or MemFee in cash per marked member.
class frmPersonalCredit : public BulkMembersDialog
{
    Q_OBJECT
public:
    frmPersonalCredit(const clsAppConf& conf, db::Database& database, QWidget* parent = nullptr);
    // The dialog's fields with the amount as read from its box.
    accounts::BulkCreditDraft draft(std::optional<double> amount) const;

    QComboBox* cboTransactionID() const { return m_cboTransactionID; }
    QComboBox* cboTargetBank() const { return m_cboTargetBank; }

protected:
    int headingTextId() const override { return 813; }
    int dateLabelTextId() const override { return 306; }
    int reasonLabelTextId() const override { return 803; }
    void LoadOwnControls() override;
    std::vector<ledger::MoneyDraft> rowsToSave(
        std::optional<double> amount, const ledger::MoneyRules& rules) const override;

private:
    QComboBox* m_cboTransactionID;
    QComboBox* m_cboTargetBank;
};
