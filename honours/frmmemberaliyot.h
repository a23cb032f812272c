#pragma once

#include "honours/honoursenv.h"

#include <QDialog>

#include <functional>

class GridControl;
class QLabel;
class QPushButton;

// A member's honours: every honour of one member, with adding an aliya or a kibud for him,
// editing and deleting one of them.
class frmMemberAliyot : public QDialog
{
    Q_OBJECT
public:
    explicit frmMemberAliyot(honours::HonoursEnv env, QWidget* parent = nullptr);

    // The member and the title shown after the caption; call before showing.
    void SetMember(int id, const QString& strTitle);
    int GetMember() const { return m_memberId; }

    GridControl* wndReportControl() const { return m_grid; }
    QPushButton* btnAddAlia() const { return m_btnAddAlia; }
    QPushButton* btnAddKibud() const { return m_btnAddKibud; }
    QPushButton* cmdEdit() const { return m_cmdEdit; }
    QPushButton* btnDelete() const { return m_btnDelete; }
    QPushButton* btnClose() const { return m_btnClose; }
    QLabel* lblCaption() const { return m_lblCaption; }

    // Shows a modal dialog; tests replace it to drive the dialog instead of exec().
    std::function<int(QDialog&)> runDialog;

    void LoadMemberAliyot(bool keepSettings);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

private:
    void addHonour(bool aliyot);
    void editFocused();
    void deleteFocused();

    honours::HonoursEnv m_env;
    int m_memberId = -1;
    QString m_title;
    GridControl* m_grid;
    QLabel* m_lblCaption;
    QPushButton* m_btnAddAlia;
    QPushButton* m_btnAddKibud;
    QPushButton* m_cmdEdit;
    QPushButton* m_btnDelete;
    QPushButton* m_btnClose;
    QPushButton* m_cmdHelp;
};
