#pragma once

#include "synagoguestore.h"

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The synagogue's association details and its logo, which reports print. Nothing is stored before
// Save; Exit and Esc leave the stored details and the logo file as they were.
class frmSettingSynaguge : public QDialog
{
    Q_OBJECT
public:
    explicit frmSettingSynaguge(SynagogueInfoStore& store, QWidget* parent = nullptr);

    // Chooses a picture file: (owner, filter) -> the path, empty when cancelled.
    using FileChooser = std::function<QString(QWidget*, const QString&)>;
    void setFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }

    QPlainTextEdit* nameBox() const { return m_txtSynagugeName; }
    QLineEdit* addressBox() const { return m_txtSynagugeAddress; }
    QLabel* identityNote() const { return m_lblIdentityNote; }
    QLineEdit* amotaNumberBox() const { return m_txtAmotaNumber; }
    QLineEdit* malkarNumberBox() const { return m_txtMalkarNumber; }
    QLineEdit* amotaNameBox() const { return m_txtAmotaName; }
    QLineEdit* telephoneBox() const { return m_txtTel; }
    QLineEdit* faxBox() const { return m_txtFax; }
    QLabel* logoImage() const { return m_image1; }
    QPushButton* browseButton() const { return m_cmdBroser; }
    QPushButton* deleteButton() const { return m_cmdDel; }
    QPushButton* saveButton() const { return m_cmdSave; }
    QPushButton* exitButton() const { return m_cmdExit; }
    QString workingLogoPath() const { return m_workingLogo; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void formLoad();
    void onBrowse();
    void onDelete();
    void onSave();

    SynagogueInfoStore& m_store;
    FileChooser m_chooseFile;
    SynagogueDetails m_stored;
    QString m_workingLogo;
    bool m_logoChanged = false;

    QLabel* m_lblCaption;
    QPlainTextEdit* m_txtSynagugeName;
    QLabel* m_lblAddress;
    QLineEdit* m_txtSynagugeAddress;
    QLabel* m_lblIdentityNote; // where the name and the address are set
    QLabel* m_lblAmotaID;
    QLineEdit* m_txtAmotaNumber;
    QLabel* m_lblMalkarID;
    QLineEdit* m_txtMalkarNumber;
    QLabel* m_lblAmotaName;
    QLineEdit* m_txtAmotaName;
    QLabel* m_lblTelephone;
    QLineEdit* m_txtTel;
    QLabel* m_lblFax;
    QLineEdit* m_txtFax;
    QLabel* m_image1;
    QPushButton* m_cmdBroser;
    QPushButton* m_cmdDel;
    QPushButton* m_cmdSave;
    QPushButton* m_cmdExit;
};
