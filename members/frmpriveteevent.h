#pragma once

#include "core/db/mdldb.h"
#include "memberevents.h"
#include "memberscontext.h"

#include <QDialog>
#include <QSet>

class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class HebDateToggle;
class UpDown;

// The anniversaries of one member in a chosen Hebrew year, with the editor of the member's
// private events below the list.
class frmPriveteEvent : public QDialog
{
    Q_OBJECT
public:
    explicit frmPriveteEvent(const members::MembersContext& context, QWidget* parent = nullptr);

    void SetMember(long long id, const QString& strTitle);
    long long GetMember() const { return m_memberId; }

    QListWidget* eventList() const { return m_lstEventPerYear; }
    UpDown* yearUpDown() const { return m_UpDownYear; }
    QLabel* yearLabel() const { return m_lblHebyear; }
    QLabel* portionLabel() const { return m_lblMisvaSedra; }
    QDateTimeEdit* eventDate() const { return m_eventDate; }
    HebDateToggle* eventToggle() const { return m_dtHebDateToggle; }
    QLineEdit* description() const { return m_txtComment; }
    QPushButton* addButton() const { return m_btnAdd; }
    QPushButton* updateButton() const { return m_btnUpdate; }
    QPushButton* removeButton() const { return m_btnRemove; }
    QPushButton* backButton() const { return m_cmdBack; }

    bool HasPendingEdit() const;
    const QList<members::UserEvent>& events() const { return m_events; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void InitForm();
    void ReloadEvents();
    void FillEventsOfYear();
    void onYearChanged(int year);
    void onSelectionChanged();
    void onEventDateChanged();
    void setEventDate(const QDateTime& value);
    QDateTime eventDateValue() const;
    void add();
    void update();
    void removeEvent();
    bool askToGoOn();
    void closeDialog();
    void onHebrewDateButton();

    members::MembersContext m_ctx;
    long long m_memberId = 0;
    QString m_title;
    QList<members::UserEvent> m_events;
    int m_shownYear = 0;
    bool m_changed = false;
    bool m_tracking = false;
    QString m_storedComment; // the selected event's description as stored
    mdlDB::RowAsRead m_asRead; // the selected event's row as it was read
    mdlDB::ShownDate m_shownDate; // the selected event's stored date as the box shows it
    // The day the box showed when the event was selected: while the user leaves it so, an update keeps
    // the stored civil and Hebrew days as they were.
    QDateTime m_dateShown;
    int m_lastIndex = -1;
    bool m_reselecting = false;
    bool m_settingDate = false;
    QTime m_eventTime;
    QSet<QString> m_toldUnread; // stored values that name no day, told since the window opened

    QLabel* m_lblCaption;
    QLabel* m_lblHebyear;
    UpDown* m_UpDownYear;
    QLabel* m_lblMisvaSedra;
    QListWidget* m_lstEventPerYear;
    QDateTimeEdit* m_eventDate;
    HebDateToggle* m_dtHebDateToggle;
    QLineEdit* m_txtComment;
    QPushButton *m_cmdJCFrom, *m_btnAdd, *m_btnUpdate, *m_btnRemove, *m_cmdBack, *m_cmdHelp;
};
