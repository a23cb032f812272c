#pragma once

#include "accounts/dialogsupport.h"
#include "accounts/paymententrydialog.h"

// A payment of one member together with the commitment it pays, in one step and one transaction.
class frmMoneyConnitmentAndPay : public PaymentEntryDialog
{
    Q_OBJECT
public:
    frmMoneyConnitmentAndPay(const clsAppConf& conf, db::Database& database, QWidget* parent = nullptr);
    void SetMember(int id, const QString& strMemberName, const QString& strTitle);

protected:
    int captionTextId() const override { return 800; }
    int dateLabelTextId() const override { return 802; }
    QString removedTypes() const override { return accounts::activityTypesRemoved(); }
    bool typeAndSubTypeEnabled() const override { return true; }
    std::vector<ledger::MoneyDraft> rowsToSave() const override;
    bool selectsRefusedText(ledger::MoneyField field) const override;
};
