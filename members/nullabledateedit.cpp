/*
 * Pairs a check box with a date editor so that a date can be absent. The box decides whether
 * value() yields anything, the editor holds the day, and m_time carries the time of day. setValue,
 * which showStored also goes through, raises m_settingFromCode while it touches both widgets, so
 * their signals reach onUserChange only for changes made outside it.
 */
#include "nullabledateedit.h"

#include "ui/datectl/calendarpopup.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QHBoxLayout>

NullableDateEdit::NullableDateEdit(QWidget* parent)
    : QWidget(parent)
    , m_check(new QCheckBox(this))
    , m_edit(new QDateTimeEdit(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_check);
    layout->addWidget(m_edit, 1);
    datectl::setUpDateEdit(m_edit);
    // Set before the signals are connected, so the starting date is not reported as a change.
    m_edit->setDate(QDate::currentDate());
    m_edit->setEnabled(false);
    connect(m_check, &QCheckBox::toggled, this, [this](bool on) {
        m_edit->setEnabled(on);
        if (!m_settingFromCode)
            onUserChange();
    });
    connect(m_edit, &QDateTimeEdit::dateChanged, this, [this] {
        if (!m_settingFromCode)
            onUserChange();
    });
}

QDateTime NullableDateEdit::value() const
{
    if (!m_check->isChecked())
        return QDateTime();
    return QDateTime(m_edit->date(), m_time);
}

void NullableDateEdit::setValue(const QDateTime& value)
{
    m_settingFromCode = true;
    if (value.isValid()) {
        // Kept apart from the editor: after 23:00 is set, picking another day still gives 23:00 on
        // that day.
        m_time = value.time();
        m_edit->setDate(value.date());
        m_check->setChecked(true);
    } else {
        m_time = QTime(0, 0);
        m_check->setChecked(false);
    }
    m_edit->setEnabled(value.isValid());
    m_settingFromCode = false;
}

mdlDB::ShownDate NullableDateEdit::showStored(const QVariant& stored)
{
    const mdlDB::ShownDate shown
        = mdlDB::showStoredDate(stored, m_edit->minimumDate(), m_edit->maximumDate(), true, QDateTime());
    setValue(shown.shown);
    return shown;
}

void NullableDateEdit::onUserChange() { emit valueChanged(); }
