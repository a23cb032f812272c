/*
 * Adapts the shared payment dialog through one flag, which selects the caption and whether type
 * and sub type can be changed; saving hands over the single row of draft().
 */
#pragma once

#include "accounts/paymententrydialog.h"

// One payment (MemPayment or MemFee) of one member or, in offering mode, one offering (MemDonation).
class frmMoneyMemberPay : public PaymentEntryDialog
{
    Q_OBJECT
public:
    frmMoneyMemberPay(const clsAppConf& conf, db::Database& database, QWidget* parent = nullptr);
    void SetMember(int id, const QString& strTitle, const QString& a_sMemName);
    // The overrides read this at each call, so a change takes effect only when they are asked
    // again.
    bool m_bIsForDonation = false;

protected:
    int captionTextId() const override { return m_bIsForDonation ? 3137 : 813; }
    int dateLabelTextId() const override { return 306; }
    QString removedTypes() const override;
    bool typeAndSubTypeEnabled() const override { return !m_bIsForDonation; }
    std::vector<ledger::MoneyDraft> rowsToSave() const override { return { draft() }; }
    bool selectsRefusedText(ledger::MoneyField field) const override;
};
