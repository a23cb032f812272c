#pragma once

#include "core/db/mdldb.h"

#include <QDateTime>
#include <QVariant>
#include <QWidget>

class QCheckBox;
class QDateTimeEdit;

// A civil date field that may be empty: a check box in front of the date. The value keeps its
// time of day (23:00 marks after nightfall) while only the date is shown. Like the platform's date
// picker it reports changes made by the user only, never a value set from code.
class NullableDateEdit : public QWidget
{
    Q_OBJECT
public:
    explicit NullableDateEdit(QWidget* parent = nullptr);

    QDateTime value() const; // invalid when empty
    void setValue(const QDateTime& value);
    // Shows a stored date as setValue does; a value the box cannot show (one that names no date, a
    // day outside the box's range) shows as empty and is kept (mdlDB::showStoredDate).
    mdlDB::ShownDate showStored(const QVariant& stored);
    bool isEmpty() const { return !value().isValid(); }

    QCheckBox* checkBox() const { return m_check; }
    QDateTimeEdit* dateEdit() const { return m_edit; }

signals:
    void valueChanged(); // by the user

private:
    void onUserChange();

    QCheckBox* m_check;
    QDateTimeEdit* m_edit;
    QTime m_time { 0, 0 };
    bool m_settingFromCode = false;
};
