#pragma once

#include "memberscontext.h"

#include <QByteArray>
#include <QDialog>
#include <QSet>

class QLabel;
class QPushButton;
class QTableWidget;
class frmNewYorzite;

// The memorial days of one member: a grid with add, edit and remove.
class frmYortzite : public QDialog
{
    Q_OBJECT
public:
    explicit frmYortzite(const members::MembersContext& context, QWidget* parent = nullptr);

    void SetMember(long long id, const QString& strTitle);
    long long GetMember() const { return m_memberId; }
    void LoadData(bool keepSettings);

    QTableWidget* grid() const { return m_grid; }
    void add();
    void edit();
    void remove();

    // Shows an editor modally; replaceable so that tests can drive the editor themselves.
    std::function<void(frmNewYorzite&)> runEditor;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

private:
    void saveLayout();

    members::MembersContext m_ctx;
    long long m_memberId = 0;
    QString m_title;
    QLabel* m_lblCaption;
    QTableWidget* m_grid;
    QPushButton *m_btnAdd, *m_cmdEdit, *m_btnRemove, *m_btnClose, *m_cmdHelp;
    QByteArray m_savedLayout; // the grid's column layout and sort order for the run
    bool m_loading = false;
    QSet<QString> m_toldUnread; // stored values that name no day or relation, told since the window opened
};
